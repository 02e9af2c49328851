// Bank header layout for JUCE's VST3 wrapper when VST3 replaces VST2; included inside a namespace, so no includes here.
#pragma once
struct fxBank { int chunkMagic, byteSize, fxMagic, version, fxID, fxVersion, numPrograms; char future[128];
                union { struct { int size; char chunk[8]; } data; } content; };

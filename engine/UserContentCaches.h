#pragma once

// Adds the user's preset and sample folders to the process's content caches and rescans them; the
// editor calls it when it opens. Creates the caches where none lives.
void refreshUserContentCaches();

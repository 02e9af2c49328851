#pragma once

#include "tables/ParameterLayout.h"
#include "tables/ParameterNameLists.h"

#include <cstring>
#include <string_view>

namespace Tarq
{
// Composes every parameter short name from its block prefix and relative name, in id order, without
// allocating: the one source of the names that all the maps are built from.
class ParameterNameGenerator
{
public:
    // emit(i32 id, std::string_view name) for ids 0 to 98092 in order.
    template <typename Emit>
    static void forEachName(Emit&& emit)
    {
        namespace L = ParameterLayout;
        namespace N = ParameterNameLists;
        Composer c;
        i32 id = 0;
        c.emitList(N::globalNames, id, emit);
        for (i32 n = 1; n <= L::kNumOscillators; ++n)
        {
            c.reset("osc");
            c.appendNumber(n);
            c.emitList(N::oscillatorNames, id, emit);
        }
        for (i32 n = 1; n <= L::kNumLayers; ++n)
        {
            c.reset("l");
            c.appendNumber(n);
            walkLayer(c, id, emit);
        }
        for (i32 g = 0; g < L::kNumFxGroups; ++g)
        {
            c.reset("x");
            if (g == L::kMainChain)
                c.append("M");
            else
                c.appendNumber(g + 1);
            walkFxGroup(c, id, emit);
        }
        c.reset("");
        c.emitList(N::tailNames, id, emit);
    }

    // The 4,855 relative names that a layer's modulation slots store, with their ids in the first layer.
    template <typename Emit>
    static void forEachLayerRelativeName(Emit&& emit)
    {
        Composer c;
        i32 id = ParameterLayout::kLayerBase;
        walkLayer(c, id, emit);
    }

    // The 920 relative names that an FX group's modulation slots store, with their ids in the first group.
    template <typename Emit>
    static void forEachFxGroupRelativeName(Emit&& emit)
    {
        Composer c;
        i32 id = ParameterLayout::kFxGroupBase;
        walkFxGroup(c, id, emit);
    }

private:
    // Longest name is 15 characters; room for a prefix and a pattern with margin.
    struct Composer
    {
        char text[48] = {};
        std::size_t prefixLength = 0;

        void reset(const char* prefix)
        {
            prefixLength = 0;
            append(prefix);
        }
        void append(const char* s)
        {
            const std::size_t n = std::strlen(s);
            std::memcpy(text + prefixLength, s, n);
            prefixLength += n;
        }
        void appendNumber(i32 v)
        {
            char digits[12];
            int k = 0;
            do
            {
                digits[k++] = char('0' + v % 10);
                v /= 10;
            } while (v > 0);
            while (k > 0)
                text[prefixLength++] = digits[--k];
        }

        // Prefix + relative name, with a "{}" replaced by slotText.
        std::string_view compose(const char* relative, std::string_view slotText)
        {
            std::size_t n = prefixLength;
            for (const char* p = relative; *p != 0; ++p)
            {
                if (p[0] == '{' && p[1] == '}')
                {
                    std::memcpy(text + n, slotText.data(), slotText.size());
                    n += slotText.size();
                    ++p;
                }
                else
                    text[n++] = *p;
            }
            return {text, n};
        }

        template <typename List, typename Emit>
        void emitList(const List& list, i32& id, Emit& emit, std::string_view slotText = {})
        {
            for (const auto& row : list)
                emit(id++, compose(row.name, slotText));
        }
    };

    template <typename Emit>
    static void walkLayer(Composer& c, i32& id, Emit& emit)
    {
        namespace N = ParameterNameLists;
        c.emitList(N::layerNames, id, emit);
        const std::size_t layerPrefix = c.prefixLength;
        for (i32 m = 1; m <= ParameterLayout::kNumOscillators; ++m)
        {
            c.prefixLength = layerPrefix;
            c.append("o");
            c.appendNumber(m);
            c.emitList(N::oscillatorNames, id, emit);
        }
        c.prefixLength = layerPrefix;
    }

    template <typename Emit>
    static void walkFxGroup(Composer& c, i32& id, Emit& emit)
    {
        namespace N = ParameterNameLists;
        c.emitList(N::fxGroupNames, id, emit);
        for (char s = '1'; s < char('1' + ParameterLayout::kNumInsertSlots); ++s)
            c.emitList(N::insertPatterns, id, emit, std::string_view(&s, 1));
    }
};
} // namespace Tarq

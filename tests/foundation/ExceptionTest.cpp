/*
 * Checks the texts and the catchability of the exception types. A table pairs a throwing lambda
 * with its expected what() text, and one loop throws each entry twice: first for a handler of the
 * base Tarq::Exception, then for std::runtime_error.
 */
#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Exception, TextsAndCatching)
{
    struct Case
    {
        std::function<void()> raise;
        const char* text;
    };
    // An empty text still leaves the prefix and its colon, and an empty path still leaves its pair
    // of quotes.
    const Case cases[] = {
        {[] { throw Tarq::Exception("", "miniz"); }, "miniz: "},
        {[] { throw Tarq::Exception("bad header", "miniz"); }, "miniz: bad header"},
        {[] { throw Tarq::InvalidParameter(); }, "zip: invalid parameter"},
        {[] { throw Tarq::InvalidOperation(); }, "zip: invalid operation"},
        {[] { throw Tarq::IOError("cannot open file", ""); }, "zip: cannot open file: ''"},
        {[] { throw Tarq::IOError("cannot open file", "/a/b.ovx"); }, "zip: cannot open file: '/a/b.ovx'"},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        }
        catch (const Tarq::Exception& e)
        {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_THROW(c.raise(), std::runtime_error);
    }
}

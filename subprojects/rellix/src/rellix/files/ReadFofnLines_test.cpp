/*
 * Tests ReadFofnLines on a table of inputs. Blank lines, carriage returns and surrounding spaces
 * come through unchanged, and empty text gives no lines.
 */
#include "rellix/files/ReadFofnLines.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Nuvora::BAM;
using Lines = std::vector<std::string>;

TEST(ReadFofnLinesTest, KeepsEveryLineUntouched)
{
    struct Case {
        std::string text;
        Lines expected;
    };
    const Case cases[] = {
        {"a\n\nb", {"a", "", "b"}}, {"a\n", {"a"}}, {"a\r\nb\n", {"a\r", "b"}},
        {" a \n\n", {" a ", ""}},   {"", {}},
    };
    for (const Case& c : cases) {
        std::istringstream in{c.text};
        // Streaming the input text into the failure message names the case that failed.
        EXPECT_EQ(ReadFofnLines(in), c.expected) << c.text;
    }
}

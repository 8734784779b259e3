/*
 * Checks XmlGate::Check on eight threads at once, where each call must get back its own fault and
 * line while a thread-wide libxml2 handler and stderr hear nothing, and checks that only texts in
 * encodings both parsers decode alike pass.
 */
#include "rellix/xml/XmlGate.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/xmlerror.h>

using Nuvora::BAM::XmlFault;
using Nuvora::BAM::XmlGate;

namespace {

// A document with an undeclared entity on the given line.
std::string FaultyOnLine(const int line)
{
    return "<a>" + std::string(static_cast<size_t>(line - 1), '\n') + "&e;</a>";
}

// The ASCII text in UTF-16LE, after its byte order mark.
std::string Utf16(const std::string& ascii)
{
    std::string text = "\xFF\xFE";
    for (const char c : ascii) text += {c, '\0'};
    return text;
}

}  // namespace

TEST(XmlGateTest, EachCallKeepsItsReportsToItselfOnEveryThread)
{
    // A handler installed for this thread by someone else hears nothing.
    std::atomic<int> heard{0};
    // This handler counts any report libxml2 sends to the thread's own error function; the gate
    // sets a handler on each parser context, so the count must stay 0.
    xmlSetStructuredErrorFunc(
        &heard, [](void* counter, xmlErrorPtr) { ++*static_cast<std::atomic<int>*>(counter); });
    ::testing::internal::CaptureStderr();

    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 100; ++i) {
                const std::optional<XmlFault> fault = XmlGate::Check(FaultyOnLine(t + 1));
                // Thread t expects its fault on line t + 1, so a report that reached the wrong
                // call would show a wrong line.
                if (!fault || fault->line != t + 1 || fault->reason != "Entity 'e' not defined")
                    ++wrong;
                if (XmlGate::Check("<a b=\"&amp;&#65;\">&lt;</a>")) ++wrong;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(XmlGate::Check(FaultyOnLine(3)));

    // An empty stderr means no report fell through to libxml2's default printing.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    EXPECT_EQ(heard, 0);
}

TEST(XmlGateTest, TextsPassInTheEncodingsBothParsersDecodeAlike)
{
    for (const std::string declared : {"UTF-8", "utf-8", "ISO-8859-1", "latin1", "US-ASCII"})
        EXPECT_FALSE(
            XmlGate::Check("<?xml version=\"1.0\" encoding=\"" + declared + "\"?>\n<a>cafe</a>"))
            << declared;
    EXPECT_FALSE(XmlGate::Check("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>"));
    EXPECT_FALSE(XmlGate::Check(Utf16("<a/>")));
    // A byte order mark passes with the encoding it marks declared.
    EXPECT_FALSE(
        XmlGate::Check("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xA9</a>",
                       XmlGate::Encoding::Utf8));
    const std::string declared16 = Utf16("<?xml version='1.0' encoding='UTF-16'?><a/>");
    // The same UTF-16 bytes pass as Declared but are refused as Utf8, where the byte order mark is
    // detected before any parse.
    EXPECT_FALSE(XmlGate::Check(declared16));
    EXPECT_EQ(XmlGate::Check(declared16, XmlGate::Encoding::Utf8).value_or(XmlFault{}).Text(),
              "line 1: encoding UTF-16 is not read in XML given as a string: UTF-8 is");

    const std::optional<XmlFault> fault =
        XmlGate::Check("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>caf\xE9</a>");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Text(),
              "line 1: encoding windows-1252 is not read: UTF-8, UTF-16 and ISO-8859-1 are");
}

// The engine output parser and the bounded tail: the engine's own progress
// lines, pieces split anywhere, and output that is no progress at all.

#include "EngineOutputParser.h"
#include "OutputTail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <string>
#include <vector>

namespace
{

using quilor::EngineOutputParser;
using quilor::OutputTail;

// What the engine's progress reporter writes for one filter.
const std::string kFilter =
  "<filter-start><filter-name>Registration</filter-name><filter-comment>Registering atlas 3 of "
  "10 to target 11</filter-comment></filter-start>\n"
  "<filter-progress>0.0000</filter-progress>\n"
  "<filter-progress>0.4200</filter-progress>\n";

TEST(EngineOutputParser, FollowsTheEnginesLinesInPiecesOfAnySize)
{
  for (std::size_t piece : { std::size_t(1), std::size_t(2), std::size_t(7), kFilter.size() })
  {
    SCOPED_TRACE(piece);
    EngineOutputParser parser;
    bool changed = false;
    for (std::size_t i = 0; i < kFilter.size(); i += piece)
    {
      changed |= parser.Feed(kFilter.data() + i, std::min(piece, kFilter.size() - i));
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(parser.GetProgress().Name, "Registration");
    EXPECT_EQ(parser.GetMessage(), "Registering atlas 3 of 10 to target 11");
    EXPECT_DOUBLE_EQ(parser.GetProgress().Fraction, 0.42);
    EXPECT_FALSE(parser.GetProgress().Ended);
    EXPECT_EQ(parser.GetNumberOfProgressLines(), 3u);
  }
}

TEST(EngineOutputParser, EndLineFillsTheGaugeAndANewStartEmptiesIt)
{
  EngineOutputParser parser;
  const std::string text =
    kFilter + "<filter-end><filter-name>Registration</filter-name><filter-time>1.5</filter-time>"
              "</filter-end>\n";
  parser.Feed(text.data(), text.size());
  EXPECT_TRUE(parser.GetProgress().Ended);
  EXPECT_DOUBLE_EQ(parser.GetProgress().Fraction, 1.0);
  const std::string next = "<filter-start><filter-name>MajorityVoting</filter-name>"
                           "<filter-comment></filter-comment></filter-start>\r\n";
  parser.Feed(next.data(), next.size());
  EXPECT_FALSE(parser.GetProgress().Ended);
  EXPECT_DOUBLE_EQ(parser.GetProgress().Fraction, 0.0);
  EXPECT_EQ(parser.GetMessage(), "MajorityVoting") << "no comment: the name";
}

TEST(EngineOutputParser, UnescapesNamesAndComments)
{
  EngineOutputParser parser;
  const std::string text = "<filter-start><filter-name>a&amp;b</filter-name><filter-comment>"
                           "x &lt;1&gt; &amp;&amp; &unknown; &</filter-comment></filter-start>\n";
  EXPECT_TRUE(parser.Feed(text.data(), text.size()));
  EXPECT_EQ(parser.GetProgress().Name, "a&b");
  EXPECT_EQ(parser.GetMessage(), "x <1> && &unknown; &");
}

TEST(EngineOutputParser, LeavesEveryOtherLineAlone)
{
  const std::vector<std::string> lines = {
    "QUILOR_command: reading 01_cbq_000.hdr",
    "<filter-progress>abc</filter-progress>",
    "<filter-progress>0.5</filter-progress> trailing",
    "<filter-progress>nan</filter-progress>",
    "<filter-progress>inf</filter-progress>",
    "<filter-progress></filter-progress>",
    "<filter-progress>0.5",
    "<filter-start><filter-name>x</filter-name>",
    "<filter-start><filter-comment>no name</filter-comment></filter-start>",
    "<filter-end></filter-end>",
    std::string("<filter-progress>0.5\0</filter-progress>", 39),
    std::string("\xff\xfe\x00\x01 binary", 10),
  };
  for (const std::string &line : lines)
  {
    SCOPED_TRACE(line);
    EngineOutputParser parser;
    const std::string text = line + "\n";
    EXPECT_FALSE(parser.Feed(text.data(), text.size()));
    EXPECT_EQ(parser.GetNumberOfProgressLines(), 0u);
    EXPECT_EQ(parser.GetProgress().Name, "");
  }
}

TEST(EngineOutputParser, ClampsFractionsToTheGauge)
{
  const struct
  {
    const char *Text;
    double Fraction;
  } cases[] = { { "-0.5", 0.0 }, { "1.7", 1.0 }, { "1e-3", 0.001 } };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Text);
    EngineOutputParser parser;
    const std::string text = std::string("<filter-progress>") + c.Text + "</filter-progress>\n";
    parser.Feed(text.data(), text.size());
    EXPECT_DOUBLE_EQ(parser.GetProgress().Fraction, c.Fraction);
  }
}

TEST(EngineOutputParser, OverlongLinesAreNoProgressAndDoNotHideTheNextLine)
{
  EngineOutputParser parser;
  // Megabytes without a line end, starting like a progress line.
  std::string flood = "<filter-progress>0.5";
  flood += std::string(8 << 20, '7');
  flood += "</filter-progress>\n";
  for (std::size_t i = 0; i < flood.size(); i += 65536)
  {
    EXPECT_FALSE(parser.Feed(flood.data() + i, std::min<std::size_t>(65536, flood.size() - i)));
  }
  const std::string line = "<filter-progress>0.3</filter-progress>\n";
  EXPECT_TRUE(parser.Feed(line.data(), line.size()));
  EXPECT_DOUBLE_EQ(parser.GetProgress().Fraction, 0.3);

  // A line of exactly the longest length still counts.
  std::string longest = "<filter-progress>0.6";
  longest += std::string(EngineOutputParser::kMaxLineLength - longest.size() - 18, '0');
  longest += "</filter-progress>";
  ASSERT_EQ(longest.size(), EngineOutputParser::kMaxLineLength);
  longest += "\n";
  EXPECT_TRUE(parser.Feed(longest.data(), longest.size()));
  EXPECT_DOUBLE_EQ(parser.GetProgress().Fraction, 0.6);
}

TEST(OutputTail, KeepsTheLastBytesAndCountsTheRest)
{
  OutputTail tail(10);
  tail.Append("abc", 3);
  EXPECT_EQ(tail.GetText(), "abc");
  EXPECT_EQ(tail.GetNumberOfDroppedBytes(), 0u);
  for (int i = 0; i < 1000; ++i)
  {
    tail.Append("0123456789" + (i % 10), 10 - (i % 10));
  }
  tail.Append("ABCDEFGHIJKL", 12);
  EXPECT_EQ(tail.GetText(), "CDEFGHIJKL");
  tail.Append("xy", 2);
  EXPECT_EQ(tail.GetText(), "EFGHIJKLxy");
  std::uint64_t total = 3 + 12 + 2;
  for (int i = 0; i < 1000; ++i)
  {
    total += 10 - (i % 10);
  }
  EXPECT_EQ(tail.GetNumberOfDroppedBytes(), total - 10);
}

} // namespace

// The JSON reader for outside data: comments, error positions, and typed reads that say what failed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Json.h"

using eng::Json;
using eng::JsonReader;

namespace {

// Checks reading in two stages: Parse turns text into a Document that holds either a root or an
// error, and the static readers then take members, elements and typed values from it. Failures
// come back as null pointers, empty optionals or error texts instead of exceptions. The expected
// messages are compared word for word, so rewording one in the reader means changing it here.
TEST(JsonReaderTest, ParsesDataWithComments) {
  auto doc = JsonReader::Parse(R"({
    // the folk hero
    "cards": [ { "id": "0100", /* base values */ "hp": 5 }, { "id": "0101", "hp": -1 } ]
  })");
  ASSERT_TRUE(doc) << doc.error;
  const Json* cards = JsonReader::Member(*doc.root, "cards");
  ASSERT_NE(cards, nullptr);
  const Json* second = JsonReader::Element(*cards, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(JsonReader::GetText(*second, "id"), "0101");
  EXPECT_EQ(JsonReader::GetInt(*second, "hp"), -1);
  EXPECT_EQ(JsonReader::Element(*cards, 2), nullptr);
  EXPECT_EQ(JsonReader::Element(*second, 0), nullptr);  // an object is not indexed by position
  EXPECT_TRUE(JsonReader::Has(*second, "hp"));
  EXPECT_FALSE(JsonReader::Has(*second, "faction"));
  EXPECT_FALSE(JsonReader::Has(*cards, "hp"));
}

TEST(JsonReaderTest, ParseFailureSaysWhere) {
  struct Case {
    const char* text;
    const char* where;
  };
  // The column is where reading stopped, not where the faulty part began. In the second text it is
  // the "]" after the comma, in the third the closing quote of "id". In the fourth, "tr" could
  // still become "true", so the reader fails at the "a" in column 12.
  for (Case c : {Case{"", "line 1, column 1"}, Case{"{\"cards\": [1, 2,]}", "line 1, column 17"},
                 Case{"{\n  \"hp\": 5\n  \"id\": \"0100\"\n}", "line 3, column 6"},
                 Case{"{\"a\": 1} trailing", "line 1, column 12"}, Case{"/* never closed", "line 1"}}) {
    SCOPED_TRACE(c.text);
    JsonReader::Document doc;
    EXPECT_NO_THROW(doc = JsonReader::Parse(c.text));
    EXPECT_FALSE(doc);
    EXPECT_EQ(doc.root, nullptr);
    // rfind with position 0 matches only at the start, so the message has to begin with the place.
    EXPECT_EQ(doc.error.rfind(c.where, 0), 0u) << doc.error;
  }
}

TEST(JsonReaderTest, TypedReadsExplainFailures) {
  // "big" and "low" fit 64 bits but not an int, while "min" is the lowest int and must still be
  // read.
  Json entry = Json::parse(R"({"hp": 7, "big": 3000000000, "low": -3000000000, "half": 1.5, "text": "12",
                               "list": [1], "none": null, "min": -2147483648})");
  struct Case {
    const char* key;
    std::optional<int> number;
    std::optional<std::string> text;
    const char* intError;
  };
  const Case cases[] = {
      {"hp", 7, std::nullopt, ""},
      {"min", INT32_MIN, std::nullopt, ""},
      {"text", std::nullopt, "12", "\"text\" should be an integer but is a string (\"12\")"},
      {"big", std::nullopt, std::nullopt, "\"big\" is 3000000000, beyond the integer range"},
      {"low", std::nullopt, std::nullopt, "\"low\" is -3000000000, beyond the integer range"},
      {"half", std::nullopt, std::nullopt, "\"half\" should be an integer but is a number (1.5)"},
      {"list", std::nullopt, std::nullopt, "\"list\" should be an integer but is an array"},
      {"none", std::nullopt, std::nullopt, "\"none\" should be an integer but is null"},
      {"faction", std::nullopt, std::nullopt, "missing \"faction\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string intError, textError;
    EXPECT_EQ(JsonReader::GetInt(entry, c.key, &intError), c.number);
    EXPECT_EQ(intError, c.intError);
    EXPECT_EQ(JsonReader::GetText(entry, c.key, &textError), c.text);
    // An error text is written exactly when no text is returned; numbers are not converted to
    // text.
    EXPECT_EQ(textError.empty(), c.text.has_value()) << textError;
  }
  std::string error;
  EXPECT_EQ(JsonReader::GetInt(Json::array({1}), "hp", &error), std::nullopt);
  EXPECT_EQ(error, "expected an object holding \"hp\", found an array");
  EXPECT_EQ(JsonReader::GetInt(Json(4)), 4);  // a value read on its own, without an error text
}

}  // namespace

/*
 * Pins down what the JSON reader accepts, how it reports failures and that the writer's output can
 * be read back. Most tests pass a callback that works on the root value; a failed read inside it
 * comes back as a Result carrying the file name and the path of the value. ReadA is the shared
 * short form, reading one integer member with a range.
 */
#include "Core/Data/Json.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Data;

namespace {
// Takes member "a" as an integer and refuses values outside the range given, so 5000 fails while 1
// passes.
engine::Result<int64_t> ReadA(std::string_view json) {
    return Json::Read<int64_t>(json, "t.json", [](const Json::Value& root) { return root.Int("a", 0, 1000); });
}
// Gives arrays inside one another, so Nested(2) is "[[]]".
std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }
}

TEST(Json, FollowsTheDataFileRules) {
    EXPECT_EQ(*ReadA(R"({"a": 1})"), 1);
    EXPECT_EQ(*ReadA(R"({"a": 1, "a": 2})"), 2);  // a repeated key: the last value wins
    EXPECT_FALSE(ReadA(R"({"a": 1,})").Ok());
    EXPECT_FALSE(ReadA("{\"a\": 1 // note\n}").Ok());
    EXPECT_FALSE(ReadA("{\"a\": 1 /* note */}").Ok());
    EXPECT_FALSE(ReadA("{\"a\": \"\xff\"}").Ok());  // not UTF-8
    EXPECT_FALSE(ReadA("").Ok());
    EXPECT_FALSE(ReadA(R"({"a": 1} {"a": 2})").Ok());
    auto depth = [](int n) {
        // The callback never looks at the value, so a failure here comes from the depth check
        // itself.
        return Json::Read<bool>(Nested(n), "d.json", [](const Json::Value&) { return true; });
    };
    EXPECT_TRUE(depth(64).Ok());
    auto deep = depth(65);
    ASSERT_FALSE(deep.Ok());
    EXPECT_NE(deep.ErrorText().find("deeper than 64"), std::string::npos) << deep.ErrorText();
}

TEST(Json, MembersKeepDocumentOrderWithLastValues) {
    std::vector<std::pair<std::string, int64_t>> seen;
    auto r = Json::Read<bool>(R"({"b": 1, "a": 2, "b": 3})", "t.json", [&](const Json::Value& root) {
        root.ForEachMember([&](std::string_view k, const Json::Value& v) { seen.emplace_back(std::string(k), v.Int()); });
        return true;
    });
    ASSERT_TRUE(r.Ok());
    // A repeated key takes the place of its last appearance: "b" opens the document but comes
    // after "a", with the value 3.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int64_t>>{{"a", 2}, {"b", 3}}));
}

TEST(Json, WriterOutputReadsBack) {
    Json::Writer w;
    // The string mixes a quote, a backslash, a newline, a control byte and a non-ASCII letter, so
    // both escaping and UTF-8 must survive the round trip.
    w.BeginObject().Field("s", "a\"b\\c\n\x01é").Field("i", int64_t(-5)).Field("d", 0.1).Field("w", 2.0).Field("t", true);
    w.Key("l").BeginArray().Int(1).BeginObject().EndObject().Null().EndArray().EndObject();
    std::string text = w.Take();
    auto r = Json::Read<bool>(text, "w.json", [](const Json::Value& root) {
        EXPECT_EQ(root.Get("s").String(), "a\"b\\c\n\x01é");
        EXPECT_EQ(root.Get("i").Int(), -5);
        EXPECT_EQ(root.Get("d").Number(), 0.1);
        EXPECT_EQ(root.Get("w").Number(), 2.0);
        EXPECT_TRUE(root.Get("t").Bool());
        EXPECT_EQ(root.Get("l").Size(), 3u);
        return true;
    });
    EXPECT_TRUE(r.Ok()) << r.ErrorText() << " in " << text;
}

TEST(Json, FailuresComeBackAsResultsNamingFileAndPath) {
    struct Case {
        const char* json;
        const char* wanted;  // part of the failure text
    };
    const Case cases[] = {
        {"{", "t.json: invalid JSON"},
        {R"({"b": 1})", "t.json: $: "},            // a required member missing
        {R"({"a": "x"})", "t.json: $.a: "},        // a value of the wrong type
        {R"({"a": 5000})", "t.json: $.a: "},       // out of range
    };
    for (const auto& c : cases) {
        auto r = ReadA(c.json);
        ASSERT_FALSE(r.Ok()) << c.json;
        EXPECT_NE(r.ErrorText().find(c.wanted), std::string::npos) << c.json << " -> " << r.ErrorText();
    }
    auto doc = Json::Document::Parse("[1,", "p.json");
    ASSERT_FALSE(doc.Ok());
    EXPECT_EQ(doc.ErrorText().rfind("p.json: invalid JSON", 0), 0u) << doc.ErrorText();
    auto visited = Json::Visit(R"({"on": 1})", "v.json", [](const Json::Value& root) {
        // Asking for the type does not fail; reading the number as a boolean on the next line
        // does, and Visit returns that failure although the callback has no result of its own.
        EXPECT_FALSE(root.Get("on").IsBool());
        root.Get("on").Bool();
    });
    ASSERT_FALSE(visited.Ok());
    EXPECT_NE(visited.ErrorText().find("v.json: $.on: "), std::string::npos) << visited.ErrorText();
}

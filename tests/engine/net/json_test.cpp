/*
 * Checks the JSON reader: which kind and text a member gives, what counts as bad text, and how
 * deep nesting may go. Lookups that find nothing give an empty result, so the tests chain them
 * only where a value must exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Json.h"

using engine::Json;
using engine::JsonKind;

TEST(Json, MembersTellTheirKindAndTextForm) {
    auto doc = Json::parse(R"({"s":"true","t":true,"f":false,"n":null,"i":0,"x":1.5,"a":[1,"b"],"o":{"k":"v"}})");
    ASSERT_TRUE(doc) << doc.error;
    struct Case {
        const char* name;
        JsonKind kind;
        std::optional<std::string> text;
    };
    // Text form is not JSON text throughout: strings lose their quotes, booleans get a capital and
    // null has none, while arrays and objects stay JSON.
    const Case cases[] = {
        {"s", JsonKind::String, "true"},      {"t", JsonKind::Boolean, "True"},
        {"f", JsonKind::Boolean, "False"},    {"n", JsonKind::Null, std::nullopt},
        {"i", JsonKind::Number, "0"},         {"x", JsonKind::Number, "1.5"},
        {"a", JsonKind::Array, R"([1,"b"])"}, {"o", JsonKind::Object, R"({"k":"v"})"},
    };
    for (const Case& c : cases) {
        auto m = doc.value->member(c.name);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->kind(), c.kind) << c.name;
        EXPECT_EQ(m->textForm(), c.text) << c.name;
        EXPECT_TRUE(doc.value->member(c.name, c.kind)) << c.name;
    }
    EXPECT_FALSE(doc.value->member("t", JsonKind::String)) << "a literal true is no string";
    EXPECT_FALSE(doc.value->member("t")->string());
    EXPECT_FALSE(doc.value->member("missing"));
    EXPECT_FALSE(doc.value->member("a")->member("x")) << "an array has no members";
    EXPECT_EQ(doc.value->member("a")->at(1)->string(), "b");
    // Indices start at 0, so 2 is just past the end of [1,"b"].
    EXPECT_FALSE(doc.value->member("a")->at(2));
}

TEST(Json, BadTextGivesAnErrorAndNoValue) {
    for (const char* text : {"", "<html>", "{\"ad\":", "{\"ad\":\"true\"} trailing", "{'ad':'true'}", "\"\xff\"",
                             "1e99999", "{\"a\":\"\\ud800\"}"}) {
        auto r = Json::parse(text);
        EXPECT_FALSE(r) << text;
        EXPECT_FALSE(r.error.empty()) << text;
    }
    EXPECT_TRUE(Json::parse("  {\"ad\":\"true\"}\n"));
}

TEST(Json, DeepNestingIsRefused) {
    std::string deep(100000, '[');
    // The brackets balance, so depth is the only reason to refuse.
    auto r = Json::parse(deep + std::string(100000, ']'));
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("deeper"), std::string::npos);
    // The limit is inclusive: exactly kMaxDepth levels still parse.
    std::string ok(Json::kMaxDepth, '[');
    EXPECT_TRUE(Json::parse(ok + std::string(Json::kMaxDepth, ']')));
    // Brackets inside strings do not count.
    EXPECT_TRUE(Json::parse("\"" + deep + "\""));
}

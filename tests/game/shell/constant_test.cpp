// The build settings: the shapes the rest of the game relies on, and the legal texts' markup.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "game/shell/Constant.h"

using game::Constant;

namespace {

// Checks compiled-in text without starting an engine: one test compares the build settings with
// exact values or patterns, the other checks how the legal texts begin and end, how many headings
// and placeholders they hold and whether their tags pair up. Both rest on the two small helpers, a
// substring counter and a whole-string pattern match.
int occurrences(std::string_view text, std::string_view what) {
    int n = 0;
    // The search resumes past each match, so matches do not overlap: "aa" is counted twice in
    // "aaaa". `what` must not be empty, or the loop would find the same place for ever.
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The pattern has to cover the whole text, so it needs no anchors and one extra character fails
// it.
bool matches(std::string_view text, const char* pattern) {
    return std::regex_match(std::string(text), std::regex(pattern));
}

TEST(Constant, BuildSettingsHaveTheirForms) {
    EXPECT_EQ(Constant::CHANNEL, "APK");
    EXPECT_EQ(Constant::PRODUCT_NAME, "Gem Mosaic");
    EXPECT_EQ(Constant::PACKAGE_IDENTIFIER, "org.gemmosaic.game");
    EXPECT_EQ(Constant::VERSION, "1.0.0");
    for (auto sid :
         {Constant::BYTEDANCE_AD_BANNER_SID, Constant::BYTEDANCE_AD_INTER_SID, Constant::BYTEDANCE_AD_REWARDVIDEO_SID})
        EXPECT_TRUE(matches(sid, "[a-z0-9]{18}")) << sid;
    for (auto sid : {Constant::KS_AD_INTER_SID, Constant::KS_AD_REWARDVIDEO_SID})
        EXPECT_TRUE(matches(sid, "[0-9]{10}_[0-9]{2}")) << sid;
    // Any number of path parts, even none, may stand between the server name and the file name,
    // but nothing may follow ".html".
    EXPECT_TRUE(matches(Constant::APP_SERVER_URL, "https?://[^/]+(/[^/]+)*/getVersionCode\\.html"));
    EXPECT_NE(Constant::EMAIL.find("example.org"), std::string_view::npos);
}

TEST(Constant, LegalTextsHaveTheirShape) {
    const std::string_view ua = Constant::yonghuxieyi;
    EXPECT_TRUE(ua.starts_with("<b><size=25>用户协议</size></b>\n"));
    EXPECT_NE(ua.find("\n1. "), std::string_view::npos);
    EXPECT_TRUE(ua.ends_with("\n" + std::string(Constant::COMPANY))) << "the company name ends it on a line of its own";

    const std::string_view pp = Constant::yingsi;
    EXPECT_TRUE(pp.starts_with("<b><size=25>《$$$$$$$》隐私政策</size></b>\n<b>更新日期："));
    EXPECT_EQ(occurrences(pp, Constant::kProductNamePlaceholder), 1);
    // The count covers all eight headings; the two searches below pin down only the first and the
    // last.
    EXPECT_EQ(occurrences(pp, "<b><size=22>"), 8);
    EXPECT_NE(pp.find("<b><size=22>一、我们收集的信息</size></b>"), std::string_view::npos);
    EXPECT_NE(pp.find("<b><size=22>八、如何联系我们</size></b>"), std::string_view::npos);
    EXPECT_TRUE(pp.ends_with(std::string(Constant::ADDRESS)));
    for (auto contact : {Constant::EMAIL, Constant::COMPANY}) EXPECT_NE(pp.find(contact), std::string_view::npos);

    EXPECT_TRUE(Constant::yonghuxieyi_en.starts_with("<b><size=45>User Agreement </size></b>\n"));
    const std::string_view en = Constant::yingsi_en;
    EXPECT_TRUE(en.starts_with("<b><size=45>$$$$$$$ Privacy Policy</size></b>\n"));
    EXPECT_EQ(occurrences(en, Constant::kProductNamePlaceholder), 2);
    EXPECT_EQ(occurrences(en, "<b><size=35>"), 8);

    // Every text's markup is balanced and no build placeholder was left unfilled.
    for (auto text : {Constant::yonghuxieyi, Constant::yingsi, Constant::yonghuxieyi_en, Constant::yingsi_en}) {
        EXPECT_EQ(occurrences(text, "<b>"), occurrences(text, "</b>"));
        // The opening tag is counted without its closing bracket because a size follows it, so
        // "<size=25>" and "<size=22>" both count.
        EXPECT_EQ(occurrences(text, "<size="), occurrences(text, "</size>"));
        EXPECT_EQ(text.find("@GM_"), std::string_view::npos);
    }
}

} // namespace

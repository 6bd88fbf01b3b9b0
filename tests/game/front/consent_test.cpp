// The consent dialog and the document dialogs, driven by real pointer presses: the links of
// the consent text, agree, quit and close; the documents' titles and texts.
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Prefs.h"
#include "game/levels/PrefKeys.h"
#include "game/shell/Constant.h"
#include "game/shell/Dialog_Messages.h"
#include "game/front/FrontTestSupport.h"

namespace {

using engine::Prefs;
using game::Dialog_Messages;
using game::LinkImageText;
using game::PrefKeys;

class ConsentTest : public front_test::FrontTest {
protected:
    ConsentTest() {
        channel("APK");
        game::Splash::endpointOverride = "http://127.0.0.1:9/unused";
    }
    /// Loads the start-up scene and waits for the consent dialog.
    engine::GameObject* consent() {
        EXPECT_TRUE(run.loadScene("Splash"));
        run.runFor(1.1f);
        return dialog("Dialog_YinSi");
    }
    /// Taps the middle character of the first link whose label contains `word`.
    void tapLink(engine::GameObject* d, const std::string& target) {
        auto* text = in<LinkImageText>(d, "linkImageText");
        ASSERT_NE(text, nullptr);
        run.step();
        for (const auto& info : text->m_HrefInfos) {
            if (info.name != target) continue;
            const size_t first = static_cast<size_t>(info.startIndex) / 4, last = static_cast<size_t>(info.endIndex) / 4;
            tap(charCentre(text, (first + last) / 2));
            return;
        }
        FAIL() << "no link to " << target;
    }
};

TEST_F(ConsentTest, ALinkOpensItsDocumentOverTheConsentDialogAndAgreeGoesOn) {
    engine::GameObject* d = consent();
    ASSERT_NE(d, nullptr);
    auto* text = in<LinkImageText>(d, "linkImageText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_OutputText.find("<a href"), std::string::npos);
    EXPECT_NE(text->m_OutputText.find("<color=blue>《隐私政策》</color>"), std::string::npos);

    tapLink(d, "yszc");
    engine::GameObject* doc = dialog("Dialog_Messages_Portrait");
    ASSERT_NE(doc, nullptr) << "the policy link opened nothing";
    EXPECT_EQ(textOf(doc, "title"), "隐私政策");
    const std::string policy = textOf(doc, "scroll/Viewport/Content/content_text");
    EXPECT_NE(policy.find("《Gem Mosaic》隐私政策"), std::string::npos);
    EXPECT_EQ(policy.find("$$$$$$$"), std::string::npos);
    EXPECT_TRUE(d->activeInHierarchy()) << "the consent dialog stays beneath";
    tapButton(doc, "closeBtn");
    run.runFor(0.4f);
    EXPECT_EQ(dialog("Dialog_Messages_Portrait"), nullptr);

    tapLink(d, "yhxy");
    doc = dialog("Dialog_Messages_Portrait");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(textOf(doc, "title"), "用户协议");
    EXPECT_EQ(textOf(doc, "scroll/Viewport/Content/content_text"), std::string(game::Constant::yonghuxieyi));
    tapButton(doc, "closeBtn");
    run.runFor(0.4f);

    // A press on plain text of the consent raises nothing.
    tap(charCentre(text, 1));
    EXPECT_EQ(dialog("Dialog_Messages_Portrait"), nullptr);
    EXPECT_TRUE(host->calls().empty());

    tapButton(d, "agreeBtn");
    EXPECT_EQ(Prefs::getString(PrefKeys::IS_AGREE_YINGSI, ""), "true");
    run.runFor(0.4f);
    EXPECT_EQ(dialog("Dialog_YinSi"), nullptr);
    EXPECT_EQ(host->count("doGameInit"), 1);
    EXPECT_FALSE(quitRequested());
}

class ConsentLeaveTest : public ConsentTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsentLeaveTest, EndsTheGameWithoutConsent) {
    engine::GameObject* d = consent();
    ASSERT_NE(d, nullptr);
    tapButton(d, GetParam());
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(Prefs::getString(PrefKeys::IS_AGREE_YINGSI, "false"), "false");
    EXPECT_TRUE(host->calls().empty());
}

INSTANTIATE_TEST_SUITE_P(QuitAndClose, ConsentLeaveTest, ::testing::Values("quitBtn", "closeBtn"));

TEST(Documents, TitleAndTextByTypeInBothLanguages) {
    engine::HeadlessRunner run;
    engine::Localization::setLanguage(engine::Localization::kChinese, false);
    engine::AppFacilities::setIdentity({"Gem Mosaic", "org.gemmosaic.game", "1.2.0"});
    const std::string about = Dialog_Messages::documentContent("gywm");
    EXPECT_EQ(about.rfind("<size=45><b>Gem Mosaic</b></size>\n\n版本：V1.2.0\n开发商：", 0), 0u) << about;
    EXPECT_NE(about.find("\n邮箱：" + std::string(game::Constant::EMAIL) + "\n地址：" + std::string(game::Constant::ADDRESS)),
              std::string::npos);
    EXPECT_EQ(Dialog_Messages::documentTitle("gywm"), "关于我们");
    EXPECT_EQ(Dialog_Messages::documentTitle("yszc"), "隐私政策");
    for (const char* t : {"yhxy", "", "YSZC", "javascript:x"}) {
        EXPECT_EQ(Dialog_Messages::documentTitle(t), "用户协议") << t;
        EXPECT_EQ(Dialog_Messages::documentContent(t), std::string(game::Constant::yonghuxieyi)) << t;
    }
    engine::Localization::setLanguage(engine::Localization::kEnglish, false);
    EXPECT_EQ(Dialog_Messages::documentTitle("yszc"), "Privacy Policy");
    const std::string policy = Dialog_Messages::documentContent("yszc");
    EXPECT_NE(policy.find("Gem Mosaic Privacy Policy"), std::string::npos);
    EXPECT_EQ(policy.find("$$$$$$$"), std::string::npos);
    EXPECT_EQ(Dialog_Messages::documentContent("gywm").find("\n\nVersion: V1.2.0\nDeveloper: "), std::string("<size=45><b>Gem Mosaic</b></size>").size());
    // Read from its file at run time, it is the build's English text with the name filled in.
    std::string built(game::Constant::yingsi_en);
    for (size_t at; (at = built.find("$$$$$$$")) != std::string::npos;) built.replace(at, 7, "Gem Mosaic");
    EXPECT_EQ(policy, built);

    // Traditional Chinese reads its own files, with the build's publisher details filled in.
    engine::Localization::setLanguage("zh-TW", false);
    EXPECT_EQ(Dialog_Messages::documentTitle("yszc"), "隱私政策");
    for (const char* t : {"yszc", "yhxy"}) {
        const std::string text = Dialog_Messages::documentContent(t);
        EXPECT_NE(text.find(game::Constant::COMPANY), std::string::npos) << t;
        EXPECT_EQ(text.find("@GM_"), std::string::npos) << t;
        EXPECT_EQ(text.find("$$$$$$$"), std::string::npos) << t;
        EXPECT_EQ(text.find("<b><size="), 0u) << "opens with its heading: " << t;
    }
    EXPECT_NE(Dialog_Messages::documentContent("yszc").find("《Gem Mosaic》隱私政策"), std::string::npos);
    engine::Localization::setLanguage(engine::Localization::kChinese, false);
}

} // namespace

// The consent dialog and the document dialogs, driven by real pointer presses: the links of
// the consent text, agree, quit and close; the documents' titles and texts.
#include <stb_image_write.h>

#include <filesystem>

#include "engine/platform/AppFacilities.h"
#include "engine/platform/Prefs.h"
#include "engine/text/TextLayout.h"
#include "game/import/ImageMakers.h"
#include "game/levels/ImportCard.h"
#include "game/state/PrefKeys.h"
#include "game/shell/Constant.h"
#include "game/shell/Dialog_Messages.h"
#include "game/front/FrontTestSupport.h"

namespace {

using engine::Prefs;
using game::Dialog_Messages;
using game::LinkImageText;
using game::PrefKeys;

// The channel is set to the one on which the start-up scene asks for consent. The endpoint is
// pointed at an unused loopback address, so start-up does not depend on a network; the base class
// clears that override when the test ends.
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
            // The target is compared with the link's whole name, such as "yszc", and not with the
            // label that the player reads.
            if (info.name != target) continue;
            // Link ranges are counted in vertices, four to a character, the same layout that
            // charCentre() uses. A range from 40 to 63 covers the characters 10 to 15, and the tap
            // goes to character 12. The middle is used to stay clear of the link's edges.
            const size_t first = static_cast<size_t>(info.startIndex) / 4,
                         last = static_cast<size_t>(info.endIndex) / 4;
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
    // The drawn text must no longer hold the link tags. The label remains, wrapped in a colour
    // tag, and the link's position is kept apart in the list that tapLink() reads.
    EXPECT_EQ(text->m_OutputText.find("<a href"), std::string::npos);
    EXPECT_NE(text->m_OutputText.find("<color=blue>《隐私政策》</color>"), std::string::npos);

    tapLink(d, "yszc");
    engine::GameObject* doc = dialog("Dialog_Messages_Portrait");
    ASSERT_NE(doc, nullptr) << "the policy link opened nothing";
    EXPECT_EQ(textOf(doc, "title"), "隐私政策");
    const std::string policy = textOf(doc, "scroll/Viewport/Content/content_text");
    EXPECT_NE(policy.find("《Gem Mosaic》隐私政策"), std::string::npos);
    // The stored policy has a run of seven dollar signs where the game's name belongs. None may be
    // left once the document is shown.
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
    // Reading the documents is not consent, so nothing may have been asked of the host up to here.
    // After the press on agree, "doGameInit" has to arrive exactly once.
    EXPECT_TRUE(host->calls().empty());

    tapButton(d, "agreeBtn");
    EXPECT_EQ(Prefs::getString(PrefKeys::IS_AGREE_YINGSI, ""), "true");
    run.runFor(0.4f);
    EXPECT_EQ(dialog("Dialog_YinSi"), nullptr);
    EXPECT_EQ(host->count("doGameInit"), 1);
    EXPECT_FALSE(quitRequested());
}

class ConsentLeaveTest : public ConsentTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for each button name in the list below. The quit request is checked straight after the
// press, and the host must not have been called, since consent was not given.
TEST_P(ConsentLeaveTest, EndsTheGameWithoutConsent) {
    engine::GameObject* d = consent();
    ASSERT_NE(d, nullptr);
    tapButton(d, GetParam());
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(Prefs::getString(PrefKeys::IS_AGREE_YINGSI, "false"), "false");
    EXPECT_TRUE(host->calls().empty());
}

INSTANTIATE_TEST_SUITE_P(QuitAndClose, ConsentLeaveTest, ::testing::Values("quitBtn", "closeBtn"));

// A photo dropped on the window (or given with --import) while the consent dialog is up opens
// nothing: no board could be reached around the consent. It is offered once the main menu is up.
TEST_F(ConsentTest, AFileDroppedDuringStartupWaitsForTheMainMenu) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time from writing or
    // removing each other's picture.
    const fs::path photo = fs::temp_directory_path() / ("gm-consent-drop-" + std::to_string(::getpid()) + ".png");
    const engine::ImageFile img = import_test::gradient(64, 48);
    // The last argument is the length of a row in bytes: 64 pixels of 4 bytes make 256. The
    // function returns 0 when it fails.
    ASSERT_NE(stbi_write_png(photo.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4), 0);
    // The importer has to exist before the start-up scene is loaded, because the file is dropped
    // while that scene is still showing.
    game::ImportCard::install();
    auto* importer = engine::findObjectOfType<game::ImportCard>();
    ASSERT_NE(importer, nullptr);

    engine::GameObject* d = consent();
    ASSERT_NE(d, nullptr);
    run.input().feedDroppedFile(photo.string());
    run.runFor(0.5f);
    EXPECT_EQ(dialog(game::ImportCard::kCardName), nullptr) << "a card opened over the consent dialog";
    EXPECT_EQ(importer->pendingFile(), photo.string());
    EXPECT_EQ(scene(), "Splash");

    tapButton(d, "agreeBtn");
    EXPECT_EQ(Prefs::getString(PrefKeys::IS_AGREE_YINGSI, ""), "true");
    // Waits in real time, up to 15 seconds, for start-up to reach the splash. A fixed number of
    // frames would not do, as the frames of a headless run can pass faster than the work being
    // waited for.
    ASSERT_TRUE(waitFor([&] { return host->count("showSplash") == 1; }, 15));
    EXPECT_EQ(dialog(game::ImportCard::kCardName), nullptr) << "a card opened over the splash";
    // Plays the host's part: this message reports that the splash is over, and without it the
    // scene would not move on to the main menu.
    host->deliver("Main Camera", "goToHomeSence");
    ASSERT_TRUE(waitFor([&] { return scene() == "Home"; }, 15)) << "still in " << scene();
    run.step(2);
    engine::GameObject* card = dialog(game::ImportCard::kCardName);
    ASSERT_NE(card, nullptr) << "the kept photo was not offered on the main menu";
    EXPECT_NE(card->transform().find("card/" + std::string(game::ImportCard::kMake)), nullptr);
    // The path is dropped once the card is up, so the same photo is not offered a second time.
    EXPECT_TRUE(importer->pendingFile().empty());
    fs::remove(photo);
}

/// The ascent of the laid-out line that holds `words` (the first time they occur).
float lineAscent(engine::Text* text, std::string_view words) {
    // find() counts bytes and so does byteOffset, which matters for Chinese, where a character
    // takes three bytes in UTF-8. The result is -1 when the words do not occur or when no laid-out
    // character begins at that byte.
    const size_t at = text->text().find(words);
    if (at == std::string::npos) return -1;
    const engine::TextLayout& layout = text->layout();
    for (const engine::TextChar& c : layout.chars())
        if (c.byteOffset == at) return layout.lines()[static_cast<size_t>(c.line)].ascent;
    return -1;
}

// The privacy policy as the consent dialog's link opens it: its title and section headings
// stand above its clauses in either language.
TEST_F(ConsentTest, PolicyHeadingsAreLargerThanItsClausesInBothLanguages) {
    // Words to look for in one language. The title's words begin just after the game's name, so
    // they do not depend on how the name is filled in.
    struct Case {
        std::string_view language;
        const char* title;
        const char* heading;
        const char* clause;
    };
    const Case cases[] = {
        {engine::Localization::kChinese, "》隐私政策", "一、我们收集的信息", "1. 设备信息"},
        {engine::Localization::kEnglish, " Privacy Policy", "1. Information we collect", "1. Device information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language));
        engine::Localization::setLanguage(c.language, false);
        engine::GameObject* d = consent();
        ASSERT_NE(d, nullptr);
        tapLink(d, "yszc");
        engine::GameObject* doc = dialog("Dialog_Messages_Portrait");
        ASSERT_NE(doc, nullptr);
        auto* content = in<engine::Text>(doc, "scroll/Viewport/Content/content_text");
        ASSERT_NE(content, nullptr);
        run.step();
        const float title = lineAscent(content, c.title), heading = lineAscent(content, c.heading),
                    clause = lineAscent(content, c.clause);
        // Has to come before the comparisons. If none of the words were found, the three values
        // would be -1, and the heading's check, -1 > -1.05, would pass.
        ASSERT_GT(clause, 0);
        // Asks for a clear difference, more than five percent: a clause with an ascent of 20 needs
        // a heading above 21.
        EXPECT_GT(heading, clause * 1.05f) << "a section heading is no larger than the text under it";
        EXPECT_GT(title, heading) << "the title is no larger than a section heading";
    }
    engine::Localization::setLanguage(engine::Localization::kChinese, false);
}

TEST(Documents, TitleAndTextByTypeInBothLanguages) {
    engine::HeadlessRunner run;
    engine::Localization::setLanguage(engine::Localization::kChinese, false);
    engine::AppFacilities::setIdentity({"Gem Mosaic", "org.gemmosaic.game", "1.2.0"});
    const std::string about = Dialog_Messages::documentContent("gywm");
    EXPECT_EQ(about.rfind("<size=45><b>Gem Mosaic</b></size>\n\n版本：V1.2.0\n开发商：", 0), 0u) << about;
    EXPECT_NE(
        about.find("\n邮箱：" + std::string(game::Constant::EMAIL) + "\n地址：" + std::string(game::Constant::ADDRESS)),
        std::string::npos);
    EXPECT_EQ(Dialog_Messages::documentTitle("gywm"), "关于我们");
    EXPECT_EQ(Dialog_Messages::documentTitle("yszc"), "隐私政策");
    // Apart from the two types checked above, these names fall back to the user agreement. That
    // includes the empty one and "YSZC", so the comparison is case-sensitive.
    for (const char* t : {"yhxy", "", "YSZC", "javascript:x"}) {
        EXPECT_EQ(Dialog_Messages::documentTitle(t), "用户协议") << t;
        EXPECT_EQ(Dialog_Messages::documentContent(t), std::string(game::Constant::yonghuxieyi)) << t;
    }
    engine::Localization::setLanguage(engine::Localization::kEnglish, false);
    EXPECT_EQ(Dialog_Messages::documentTitle("yszc"), "Privacy Policy");
    const std::string policy = Dialog_Messages::documentContent("yszc");
    EXPECT_NE(policy.find("Gem Mosaic Privacy Policy"), std::string::npos);
    EXPECT_EQ(policy.find("$$$$$$$"), std::string::npos);
    // The position found must equal the heading's length, 33 bytes, which means that the version
    // follows the heading directly.
    EXPECT_EQ(Dialog_Messages::documentContent("gywm").find("\n\nVersion: V1.2.0\nDeveloper: "),
              std::string("<size=45><b>Gem Mosaic</b></size>").size());
    // Read from its file at run time, it is the build's English text with the name filled in.
    std::string built(game::Constant::yingsi_en);
    // Replaces the seven-character marker until none is left. The loop ends because the inserted
    // name contains no dollar sign.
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
    // The language is shared state that outlives this test, so it is set back to Chinese.
    engine::Localization::setLanguage(engine::Localization::kChinese, false);
}

} // namespace

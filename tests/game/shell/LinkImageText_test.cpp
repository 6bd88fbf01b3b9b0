// Links and inline images of the rich-text label: the markup scanners, the link rewriting,
// the hit boxes per line and clicks through real pointer presses.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestSupport.h"
#include "game/shell/LinkImageText.h"

using engine::UiFactory;
using game::LinkImageText;

namespace {

// The two patterns as regular expressions ("." matching line breaks), for short texts only.
const std::regex& hrefRegex() {
    // Group 1 is the target, at least one character without blanks or ">". Group 2 is the label,
    // matched lazily so that it ends at the first closing tag.
    static const std::regex r(R"(<a href=([^>\n\s]+)>([\s\S]*?)(</a>))");
    return r;
}
const std::regex& imageRegex() {
    // A size or width may be 32, 1.5, .5 or 12%, but not a lone percent sign. The lazy name may
    // grow over anything, even an earlier broken tag, until a valid size and width follow.
    static const std::regex r(R"(<quad name=([\s\S]+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
    return r;
}

// Renders each match as "position:target|label", for example "0:yszc|policy", so that two lists of
// matches compare as plain strings and print readably.
std::vector<std::string> regexHrefs(const std::string& s) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(s.begin(), s.end(), hrefRegex()), end; it != end; ++it)
        out.push_back(std::to_string(it->position(0)) + ":" + (*it)[1].str() + "|" + (*it)[2].str());
    return out;
}
// Must produce the same form as regexHrefs. The scanner returns offsets into the text, each end
// lying one past the last character.
std::vector<std::string> scannedHrefs(const std::string& s) {
    std::vector<std::string> out;
    for (const auto& m : LinkImageText::findHrefs(s))
        out.push_back(std::to_string(m.begin) + ":" + s.substr(m.targetBegin, m.targetEnd - m.targetBegin) + "|" +
                      s.substr(m.labelBegin, m.labelEnd - m.labelBegin));
    return out;
}
// Adds the length of the whole match, since an image tag is replaced as a unit: "<quad name=coin
// size=32 width=1 />" gives "0+34:coin|32|1".
std::vector<std::string> regexImages(const std::string& s) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(s.begin(), s.end(), imageRegex()), end; it != end; ++it)
        out.push_back(std::to_string(it->position(0)) + "+" + std::to_string(it->length(0)) + ":" + (*it)[1].str() +
                      "|" + (*it)[2].str() + "|" + (*it)[3].str());
    return out;
}
std::vector<std::string> scannedImages(const std::string& s) {
    std::vector<std::string> out;
    for (const auto& m : LinkImageText::findImages(s))
        out.push_back(std::to_string(m.begin) + "+" + std::to_string(m.end - m.begin) + ":" +
                      s.substr(m.nameBegin, m.nameEnd - m.nameBegin) + "|" +
                      s.substr(m.sizeBegin, m.sizeEnd - m.sizeBegin) + "|" +
                      s.substr(m.widthBegin, m.widthEnd - m.widthBegin));
    return out;
}

const char* const kConsent = "欢迎！请阅读<a href=yszc>《隐私政策》</a>和<a href=yhxy>《用户协议》</a>。";

// Puts a label on the test canvas and records the targets its links raise, in click order.
class LinkLabel : public ui_test::UiTest {
protected:
    LinkImageText* label(const std::string& text, glm::vec2 size, float fontSize = 32) {
        engine::GameObject* obj = UiFactory::object(root(), "Consent");
        auto* l = obj->addComponent<LinkImageText>(text);
        l->setFontSize(fontSize);
        l->setAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
        UiFactory::rect(obj)->setSizeDelta(size);
        l->onHrefClick().addListener([this](std::string target) { clicked.push_back(std::move(target)); });
        // One step lays the text out, so the vertices and hit boxes exist when the label is
        // returned. Tests that change the text have to step again themselves.
        run.step();
        return l;
    }
    /// Window point of the centre of character `i` of the drawn text.
    glm::vec2 charCentre(LinkImageText* l, int i) {
        // Each character owns four vertices, and the first and third are opposite corners, so
        // their mean is the centre. The index runs over the rewritten text, in which the
        // characters of the colour tags count too.
        const auto& v = l->layout().vertices();
        glm::vec2 c = (v[static_cast<size_t>(i) * 4].pos + v[static_cast<size_t>(i) * 4 + 2].pos) * 0.5f;
        return UiFactory::rect(l)->screenPosition() + l->layoutToLocal(c);
    }
    std::vector<std::string> clicked;
};

} // namespace

TEST(LinkMarkup, ScannersFindWhatThePatternsMatch) {
    // Besides plain matches these hold the traps: empty or blank-broken targets, openings without
    // an end, nested tags, and numbers with two points. In the 1.2.3 case the name runs on to the
    // second size, giving "x size=1.2.3 width=1 />" as name.
    const std::vector<std::string> texts = {
        "<a href=yszc>policy</a>",
        "a<a href=x>one</a>b<a href=y>two</a>c",
        "<a href=>empty</a><a href=a b>space</a><a href=ok>x</a>",
        "<a href=x>no end",
        "<a href=x>first <a href=y>inner</a> tail</a>",
        "<a href=x>line\nbreak</a>",
        "<a href=x\n>bad</a><a href=<a href=z>deep</a>",
        "<quad name=coin size=32 width=1 />",
        "<quad name=a size=1.5 width=.5% /><quad name=b c size=2 width=3 />",
        "<quad name= size=1 width=1 />",
        "<quad name=x size=1.2.3 width=1 /> size=4 width=5 />",
        "<quad name=x size=12% width=1 />",
        "<quad name=x size=% width=1 />",
        "<quad name=<quad name=y size=1 width=1 />",
        "<quad name=\nn size=7 width=7 />",
    };
    for (const std::string& s : texts) {
        EXPECT_EQ(scannedHrefs(s), regexHrefs(s)) << s;
        EXPECT_EQ(scannedImages(s), regexImages(s)) << s;
    }
    // A Unicode space ends a target too.
    EXPECT_TRUE(LinkImageText::findHrefs("<a href=a\u3000b>x</a>").empty());

    // Random texts built from the markup's pieces.
    const std::vector<std::string> pieces = {"<a href=",    ">",      "</a>",    "<",   "a", " ", "\n", "/",
                                             "<quad name=", " size=", " width=", " />", "1", ".", "%",  "x"};
    std::mt19937 rng(12);
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        // At most 13 pieces keep the text under 150 characters, short enough for the recursive
        // regular expression.
        int n = static_cast<int>(rng() % 14);
        for (int i = 0; i < n; ++i) s += pieces[rng() % pieces.size()];
        ASSERT_EQ(scannedHrefs(s), regexHrefs(s)) << '"' << s << '"';
        ASSERT_EQ(scannedImages(s), regexImages(s)) << '"' << s << '"';
    }
}

TEST(LinkMarkup, LongTextsTakeLinearTime) {
    // std::regex recurses per character on these and runs out of stack; the scanners do not.
    const std::size_t mb = 1 << 20;
    std::string label(mb, 'a');
    LinkImageText t;
    std::string out = t.GetOutputText("<a href=x>" + label + "</a>");
    ASSERT_EQ(t.m_HrefInfos.size(), 1u);
    // The opening tag becomes "<color=blue>" with 12 characters and the closing one "</color>"
    // with 8.
    EXPECT_EQ(out.size(), 12 + mb + 8);
    EXPECT_EQ(t.m_HrefInfos[0].startIndex, 48);
    // The end index is inclusive: the last of the four vertices of the last label character.
    EXPECT_EQ(t.m_HrefInfos[0].endIndex, static_cast<int>(4 * (12 + mb)) - 1);

    // Many openings that never close, and a target that never ends.
    std::string opens;
    while (opens.size() < mb) opens += "<a href=x>";
    // These are about 105,000 openings, each of which could look for a closing tag through all
    // that follows it.
    EXPECT_TRUE(LinkImageText::findHrefs(opens).empty());
    std::string targets;
    while (targets.size() < mb) targets += "<a href=";
    EXPECT_TRUE(LinkImageText::findHrefs(targets + ">x").empty());
    std::string quads;
    while (quads.size() < mb) quads += "<quad name= size=1 width=1";
    EXPECT_TRUE(LinkImageText::findImages(quads).empty());
    EXPECT_EQ(LinkImageText::findImages(quads + " />").size(), 1u)
        << "the first opening takes all the rest as its name";
    std::string name(mb, 'n');
    EXPECT_EQ(LinkImageText::findImages("<quad name=" + name + " size=2 width=2 />").size(), 1u);
}

TEST(LinkMarkup, RewritingColoursLinksAndCountsFourVerticesPerCharacter) {
    LinkImageText t;
    std::string out = t.GetOutputText(kConsent);
    EXPECT_EQ(out, "欢迎！请阅读<color=blue>《隐私政策》</color>和<color=blue>《用户协议》</color>。");
    ASSERT_EQ(t.m_HrefInfos.size(), 2u);
    // "欢迎！请阅读" is 6 characters, "<color=blue>" 12.
    EXPECT_EQ(t.m_HrefInfos[0].name, "yszc");
    // The label starts at character 6 + 12 = 18 and is 6 characters long, so it owns the vertices
    // 72 to 95.
    EXPECT_EQ(t.m_HrefInfos[0].startIndex, 4 * 18);
    EXPECT_EQ(t.m_HrefInfos[0].endIndex, 4 * (18 + 6) - 1);
    EXPECT_EQ(t.m_HrefInfos[1].name, "yhxy");
    // From the end of the first label at 24 come 8 characters of closing tag, one for 和 and 12 of
    // opening tag: character 45, vertex 180.
    EXPECT_EQ(t.m_HrefInfos[1].startIndex, 4 * (24 + 8 + 1 + 12));
    // Each rewrite starts a new link list; links left from the previous text would keep places
    // that no longer fit.
    EXPECT_EQ(t.GetOutputText("no links here"), "no links here");
    EXPECT_TRUE(t.m_HrefInfos.empty());
}

TEST_F(LinkLabel, AClickOnTheLinkCharactersRaisesItsTarget) {
    LinkImageText* l = label(kConsent, {680, 200});
    ASSERT_EQ(l->m_HrefInfos.size(), 2u);
    ASSERT_EQ(l->m_HrefInfos[0].boxes.size(), 1u);
    // The first label covers characters 18 to 23, so 20 is its third.
    tap(charCentre(l, 20)); // inside 《隐私政策》
    EXPECT_EQ(clicked, (std::vector<std::string>{"yszc"}));
    tap(charCentre(l, 24 + 8 + 1 + 12 + 2)); // inside 《用户协议》
    tap(charCentre(l, 2)); // plain text
    EXPECT_EQ(clicked, (std::vector<std::string>{"yszc", "yhxy"}));

    // Another target behind the same drawn text: the click follows the new target.
    l->setText("<a href=yhxy>《隐私政策》</a>");
    run.step();
    // Both texts are drawn as exactly the same characters, so a label that refreshed its links
    // only when the drawn text changed would still answer with yhxy.
    l->setText("<a href=gywm>《隐私政策》</a>");
    run.step();
    tap(charCentre(l, 12 + 2));
    EXPECT_EQ(clicked.back(), "gywm");
    // Drops the third click, so that the size check at the end shows whether the plain label added
    // one.
    clicked.resize(2);

    // A label without links has no boxes and raises nothing.
    l->setText("只有文字，没有链接。");
    run.step();
    EXPECT_TRUE(l->m_HrefInfos.empty());
    tap(charCentre(l, 2));
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(LinkLabel, AWrappedLinkGetsOneBoxPerLine) {
    LinkImageText* l = label("开<a href=yhxy>一二三四五六七八九十一二三四五六七八九十一二三四五六</a>尾", {200, 600});
    ASSERT_EQ(l->m_HrefInfos.size(), 1u);
    const auto& lines = l->layout().lines();
    ASSERT_GE(lines.size(), 3u);
    // Only 开 and 尾 lie outside the link. The counts agree as long as 尾 shares its line with link
    // characters; a width that wrapped it alone would leave one line without a box.
    EXPECT_EQ(l->m_HrefInfos[0].boxes.size(), lines.size());
    // The first characters of the second line belong to the link.
    int secondLineFirst = lines[1].begin;
    tap(charCentre(l, secondLineFirst));
    EXPECT_EQ(clicked, (std::vector<std::string>{"yhxy"}));
    // Boxes sit one under the other.
    const auto& boxes = l->m_HrefInfos[0].boxes;
    // Y grows upwards, so the box of a later line has the smaller y.
    for (size_t i = 1; i < boxes.size(); ++i) EXPECT_LT(boxes[i].y, boxes[i - 1].y);
}

TEST_F(LinkLabel, InlineImagesComeFromThePoolAndSitOnTheirPlaceholders) {
    int loads = 0;
    // The loader is a static hook shared by the labels. This one counts its calls and names each
    // sprite after the request, so a widget's sprite tells which image it was asked for.
    LinkImageText::funLoadSprite = [&loads](const std::string& name) {
        ++loads;
        return std::make_shared<engine::Sprite>(
            name, std::make_shared<engine::Texture>(4, 4, engine::Texture::Format::Rgba8));
    };
    LinkImageText* l = label("a<quad name=coin size=40 width=1 />b<quad name=star size=20 width=1 />", {600, 200});
    ASSERT_EQ(l->m_ImagesPool.size(), 2u);
    engine::Image* coin = l->m_ImagesPool[0].get();
    engine::Image* star = l->m_ImagesPool[1].get();
    ASSERT_TRUE(coin && star);
    EXPECT_EQ(coin->sprite()->name(), "coin");
    EXPECT_EQ(star->sprite()->name(), "star");
    // The size is the height and the width a factor of it, so 40 and 1 give a square of 40.
    EXPECT_EQ(UiFactory::rect(coin)->size(), glm::vec2(40, 40));
    EXPECT_TRUE(coin->enabled() && star->enabled());
    // The coin's centre is the 40 x 40 placeholder's bottom-left corner plus half its size; the
    // placeholder is collapsed onto its top-left corner so nothing of it is drawn.
    const auto& v = l->layout().vertices();
    // The a before the tag owns vertices 0 to 3, and the whole image tag counts as a single
    // character with vertices 4 to 7.
    glm::vec2 topLeft = l->layoutToLocal(v[4].pos);
    EXPECT_EQ(UiFactory::rect(coin)->anchoredPosition(), topLeft + glm::vec2(20, -20));
    for (int k = 4; k < 8; ++k) EXPECT_EQ(v[static_cast<size_t>(k)].pos, v[4].pos);

    // One image fewer: the second widget is hidden, the first keeps its sprite.
    int before = loads;
    l->setText("<quad name=coin size=40 width=1 />");
    run.step();
    // The first widget already shows coin, so the loader must not be asked again.
    EXPECT_EQ(loads, before);
    EXPECT_TRUE(coin->enabled());
    // The surplus widget is switched off but not destroyed, so the pointer taken earlier can still
    // be read.
    EXPECT_FALSE(star->enabled());
    // The hook holds a reference to the local counter, so it has to be cleared before the test
    // returns.
    LinkImageText::funLoadSprite = nullptr;
}

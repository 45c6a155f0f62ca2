// The localisation helpers: fonts by language, the six ability names in every shipped
// language (and fonts that have their letters), the language cycler, the publisher's
// links, and the run-long objects the boot scene makes.
#include <SDL_ttf.h>

#include <fstream>
#include <set>

#include "content/GameScenes.h"
#include "contracts/GameReviewManager.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/UIRenderer.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/UI.h"
#include "services/ExternalLink.h"
#include "services/LocalizationHelper.h"
#include "services/StoreReviewManager.h"
#include "support/GameFixture.h"
#include "support/TestSupport.h"
#include "xpromo/CacheManager.h"

namespace {

// Each test gets a fresh engine with one helper that knows the shipped fonts. This helper exists
// before anything the test builds, so it is the registered one, and later helpers give way to it.
class LocalizationFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        helper = GameObject::Create("LocalizationHelper")->AddComponent<LocalizationHelper>();
        helper->_fonts = LocalizationHelper::ShippedFonts();
    }
    LocalizationHelper* helper = nullptr;
    LogCapture log;
};

// The code points of a UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& text) {
    // The lead byte gives the length n, and the mask 0xFF >> (n + 1) keeps its payload bits: 0x1F
    // for two bytes, 0x0F for three, 0x07 for four. Each following byte adds six bits. For "У",
    // bytes D0 A3, that is 0x10, then 0x10 << 6 | 0x23 = 0x423. The text is taken to be valid
    // UTF-8.
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        // The bound on i + k keeps a sequence cut off at the end of the text from reading past it;
        // i still moves on by n, so the outer loop ends.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace

using LocalizationHelperTest = LocalizationFixture;

TEST_F(LocalizationHelperTest, AbilityNamesAreTranslatedOnlyWhenWrittenExactly) {
    LocalizationManager::SetCurrentLanguage("Russian");
    EXPECT_EQ(helper->AbilityNameTranslation("Damage"), "Урон");
    EXPECT_EQ(helper->AbilityNameTranslation("Gold Box"), "Золотой сундук");
    // Wrong case, a trailing space, an empty name and words outside the ability list all give an
    // empty string, not the English text.
    for (const char* other : {"gold box", "", "Damage ", "Dash", "Coins"})
        EXPECT_EQ(helper->AbilityNameTranslation(other), "") << other;
    // The ability draw's own entry points go through the registered helper.
    EXPECT_EQ(ILocalizationHelper::Instance.get(), helper);
}

TEST_F(LocalizationHelperTest, EveryShippedLanguageNamesAllSixAbilitiesInItsOwnWords) {
    const std::vector<std::string> languages = LocalizationManager::Languages();
    ASSERT_EQ(languages.size(), 11u);
    std::set<std::string> all;
    for (const std::string& language : languages) {
        LocalizationManager::SetCurrentLanguage(language);
        // Setting a language the package lacks leaves the old one current, so without this check
        // the loop could test the same language twice unnoticed.
        ASSERT_EQ(LocalizationManager::CurrentLanguage(), language);
        std::set<std::string> names;
        for (const char* ability : ILocalizationHelper::AbilityNames) {
            const std::string text = helper->AbilityNameTranslation(ability);
            EXPECT_FALSE(text.empty()) << language << " " << ability;
            names.insert(text);
            all.insert(text);
        }
        // A set drops repeats, so six entries mean that no two abilities share a word within this
        // language.
        EXPECT_EQ(names.size(), 6u) << language;
    }
    // Not eleven copies of the English names.
    EXPECT_GT(all.size(), 50u);
}

TEST_F(LocalizationHelperTest, FontsCoverEveryLetterOfTheTranslatedNames) {
    // SDL_ttf must be initialised before a font is opened, and the fonts are closed before
    // TTF_Quit.
    ASSERT_EQ(TTF_Init(), 0);
    for (const std::string& language : LocalizationManager::Languages()) {
        LocalizationManager::SetCurrentLanguage(language);
        const UIFontFiles& files = FindUIFonts(helper->FontForCurrentLanguage());
        ASSERT_FALSE(files.regular.empty()) << language;
        // Bold is checked as well as regular, because the two are separate files and either may
        // lack a letter.
        for (const std::string& file : {files.regular, files.bold}) {
            // The size has no bearing on the result: whether a glyph is provided depends on the
            // font's character map.
            TTF_Font* font = TTF_OpenFont(file.c_str(), 24);
            ASSERT_TRUE(font) << file;
            for (const char* ability : ILocalizationHelper::AbilityNames)
                for (char32_t cp : CodePoints(helper->AbilityNameTranslation(ability)))
                    EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
                        << language << ": U+" << std::hex << static_cast<unsigned>(cp) << " missing in "
                        << file;
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}

// French has no font entry of its own and gets the default. The default is read at each call, so a
// changed _fontDefault shows at once, and with an empty font list even Japanese falls back to it.
TEST_F(LocalizationHelperTest, FontFollowsTheLanguageAndFallsBackToTheDefault) {
    LocalizationManager::SetCurrentLanguage("Japanese");
    EXPECT_EQ(helper->FontForCurrentLanguage(), "CJK");
    LocalizationManager::SetCurrentLanguage("Thai");
    EXPECT_EQ(helper->FontForCurrentLanguage(), "Thai");
    LocalizationManager::SetCurrentLanguage("French");
    EXPECT_EQ(helper->FontForCurrentLanguage(), "Default");
    helper->_fontDefault = "Fancy";
    EXPECT_EQ(helper->FontForCurrentLanguage(), "Fancy");
    helper->_fonts.clear();
    LocalizationManager::SetCurrentLanguage("Japanese");
    EXPECT_EQ(helper->FontForCurrentLanguage(), "Fancy");
}

TEST_F(LocalizationHelperTest, SecondHelperRemovesItself) {
    // The Ref reads as false once its object is destroyed, so it shows that the whole second
    // object went and not just its component.
    Ref<GameObject> second(GameObject::Create("Second"));
    second->AddComponent<LocalizationHelper>();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(ILocalizationHelper::Instance.get(), helper);
}

// With an engine but no helper component, Instance still answers: an exact ability name comes back
// as itself, any other spelling as an empty string, and the font is the default.
TEST(LocalizationStandInTest, WithoutAHelperNamesStayInEnglish) {
    Engine engine;
    EXPECT_EQ(ILocalizationHelper::Instance->AbilityNameTranslation("Throw"), "Throw");
    EXPECT_EQ(ILocalizationHelper::Instance->AbilityNameTranslation("throw"), "");
    EXPECT_EQ(ILocalizationHelper::Instance->FontForCurrentLanguage(), "Default");
}

TEST(LocalizationStandInTest, TableFileErrorsNameTheirPlace) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* where;
    };
    // Each text breaks the table in one place: unfinished JSON, an empty language list, a language
    // without a code, and a translation that is a number. The error must contain the second
    // string, which leads a translator to the spot.
    const Case cases[] = {
        {"{", "line"},
        {R"({"languages": []})", "no language"},
        {R"({"languages": [{"name": "X"}], "terms": {}})", "languages[0].code"},
        {R"({"languages": [{"name": "X", "code": "x"}], "terms": {"A": {"x": 5}}})", "terms.A.x"},
    };
    Engine engine;
    DesktopLocalization& package = engine.GetSystem<DesktopLocalization>();
    for (const Case& c : cases) {
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // out and closed before Load reads it. Each round overwrites the same file.
        std::ofstream(dir.file("t.json")) << c.text;
        std::string error;
        EXPECT_FALSE(package.Load(dir.file("t.json"), error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
    // The shipped tables are still in force.
    EXPECT_EQ(package.languages().size(), 11u);
}

using LocalizationTestComponent = LocalizationFixture;

TEST_F(LocalizationTestComponent, FirstApplySwitchesToChineseAndTheListWrapsAround) {
    auto* cycler = GameObject::Create("LocalizationTest")->AddComponent<LocalizationTest>();
    cycler->text = GameObject::Create("Label")->AddComponent<Text>();
    Frame();
    EXPECT_EQ(cycler->_currentLanguage, "English (United States)");
    cycler->ApplyLanguage();
    EXPECT_EQ(cycler->_currentLanguage, "Chinese (Simplified)");
    EXPECT_EQ(cycler->text->text, "Chinese (Simplified)");
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Chinese (Simplified)");
    EXPECT_EQ(helper->AbilityNameTranslation("Speed"), "速度");
    // The first call moved the index from 0 to 1, and nine more bring it to 10, the last of the
    // eleven languages. The next call wraps to 0.
    for (int i = 0; i < 9; ++i) cycler->ApplyLanguage();
    EXPECT_EQ(cycler->_currentLanguage, "Thai");
    cycler->ApplyLanguage();
    EXPECT_EQ(cycler->_currentIndex, 0);
    EXPECT_EQ(cycler->_currentLanguage, "English (United States)");
    // A language the package lacks is shown but not made current.
    cycler->_languages.push_back("Klingon");
    // With the extra entry the list has 12 languages, so the index is set to 10 and the call steps
    // to 11, the new one. English stays current from the wrap before.
    cycler->_currentIndex = static_cast<int32_t>(cycler->_languages.size()) - 2;
    cycler->ApplyLanguage();
    EXPECT_EQ(cycler->text->text, "Klingon");
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English (United States)");
}

// ---------------------------------------------------------------- links and screenshots

TEST_F(LocalizationFixture, LinksOpenThePublishersPagesInTheBrowser) {
    std::vector<std::string> opened;
    Device::Overrides o;
    // The override stands in for the browser: it notes the address and reports success, so no page
    // opens during the test.
    o.urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Device::SetOverrides(o);
    auto* links = GameObject::Create("Links")->AddComponent<ExternalLink>();
    links->LinkTermsOfUse();
    links->LinkPrivacyPolicy();
    // The opener refers to the local vector, so it is removed before the assertions, which may
    // leave the test early.
    Device::ClearOverrides();
    ASSERT_EQ(opened.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(opened[0].substr(opened[0].size() - 8), "/support");
    EXPECT_EQ(opened[1].substr(opened[1].size() - 14), "/privacypolicy");
}

TEST(ExternalLinkTest, AddressesMustBeHttpsAndAreNamedWhenWrong) {
    TempDir dir;
    // The cases are a plain http address, a missing key and an address with a space in it. The
    // error must name both the key at fault and the file.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"supportUrl": "http://a.example/support", "privacyPolicyUrl": "https://a.example/p"})",
         "supportUrl"},
        {R"({"supportUrl": "https://a.example/support"})", "privacyPolicyUrl"},
        {R"({"supportUrl": "https://a b", "privacyPolicyUrl": "https://a.example/p"})", "supportUrl"},
    };
    for (const auto& [text, where] : cases) {
        std::ofstream(dir.file("links.json")) << text;
        ExternalLink::Addresses a;
        std::string error;
        EXPECT_FALSE(ExternalLink::ReadAddresses(dir.file("links.json"), a, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
        EXPECT_NE(error.find("links.json"), std::string::npos) << error;
    }
}

TEST_F(LocalizationFixture, SpaceAsksForNumberedScreenshotsAndHeadlessSaysNothingDraws) {
    auto* shots = GameObject::Create("Screeshot")->AddComponent<Screeshot>();
    engine->GetSystem<InputSystem>();
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    // The key has to be seen up for a frame before the second press counts as a new one. The last
    // frame runs with it still down, and the count stays at 2.
    Input::InjectKey(KeyCode::Space, false);
    Frame();
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    Frame();
    EXPECT_EQ(shots->count, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Screenshot_0.png: nothing draws the screen"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Screenshot_1.png"));
    // Space is still held at this point; the reset keeps it from being seen as down by later
    // tests.
    Input::Reset();
}

// ---------------------------------------------------------------- the boot scene

TEST_F(LocalizationFixture, BootSceneMakesTheRunLongDeviceServicesAndTheCrossPromotionCache) {
    // The boot scene must be registered before it can be loaded by name.
    content::RegisterGameScenes(config);
    ASSERT_TRUE(engine->LoadSceneNow(content::BootScene));
    // The cast checks the concrete class: the entry point has to hold the store's manager, not
    // just any review manager.
    EXPECT_TRUE(dynamic_cast<StoreReviewManager*>(GameReviewManager::ins.get()));
    EXPECT_TRUE(CacheManager::self);
    // The test's own helper came first; the boot's removes itself.
    EXPECT_EQ(ILocalizationHelper::Instance.get(), helper);
}

TEST_F(LocalizationFixture, PausedMenuButtonsOpenTheSupportAndPrivacyPages) {
    std::vector<std::string> opened;
    Device::Overrides o;
    o.urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Device::SetOverrides(o);
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    RectTransform::Of(*canvasObj);
    ExternalLink* links = ExternalLink::BuildButtons(canvasObj->transform(), {0.f, -610.f});
    Frame();
    // Privacy is pressed before support, so it is the first address recorded. Both are compared
    // with the component's own fields, which leaves the test independent of the actual addresses.
    ASSERT_TRUE(links->transform().Find("ButtonPrivacy")->gameObject().GetComponent<Button>()->Press());
    ASSERT_TRUE(links->transform().Find("ButtonSupport")->gameObject().GetComponent<Button>()->Press());
    Device::ClearOverrides();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], links->privacyPolicyUrl);
    EXPECT_EQ(opened[1], links->supportUrl);
}

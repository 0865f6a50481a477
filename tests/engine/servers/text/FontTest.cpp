/*
 * Checks font metrics, shaping, line breaking, glyph layout and fallback chains against real font
 * files installed on the system, so sizes are mainly tested as relations between measurements. The
 * fixture loads one sans face for each test, and a test skips when a face it needs is not
 * installed. Fonts stack: a variation reads through to its base, and a font's chain runs from its
 * own face over its explicit fallbacks to the theme's fallback font. The log sink and the theme
 * fallback are shared by the whole process, so the tests that replace them put them back at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/GD.h"
#include "engine/core/Ref.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/FontFile.h"
#include "engine/scene/resources/FontVariation.h"
#include "engine/scene/resources/ThemeDB.h"
#include "engine/servers/text/GlyphAtlas.h"
#include "engine/servers/text/TextTypes.h"

using namespace engine;

namespace {
constexpr const char* DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* DejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"; // has no U+2714
constexpr const char* Libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests use
        // the font without a null check.
        if (!std::filesystem::exists(DejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        font = FontFile::LoadFromFile(DejaVu);
        ASSERT_NE(font, nullptr);
    }
    // GoogleTest builds a new fixture object for each test, so the font is loaded again every time
    // and a test may give it other fallbacks or data.
    Ref<FontFile> font;
};

// Reads the raw bytes: the stream is binary and istreambuf_iterator skips no whitespace. A file
// that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts bytes, not characters, so it matches the number of visible glyphs for ASCII text only.
// "Hola mundo" has 10 bytes and one space, which gives 9.
int VisibleNonSpace(const std::string& s) {
    int n = 0;
    for (char c : s) n += c != ' ' ? 1 : 0;
    return n;
}
} // namespace

TEST_F(FontTest, MetricsGrowWithSizeAndHeightIsAscentPlusDescent) {
    for (int size : {9, 16, 32, 72}) {
        SCOPED_TRACE(size);
        // Descent is a positive distance below the baseline, so the height is the plain sum of the
        // two.
        float a = font->GetAscent(size), d = font->GetDescent(size);
        EXPECT_GT(a, size * 0.7f);
        EXPECT_LT(a, size * 1.1f);
        EXPECT_GT(d, 0);
        EXPECT_FLOAT_EQ(font->GetHeight(size), a + d);
        EXPECT_FLOAT_EQ(font->GetStringSize("Hola", HorizontalAlignment::Left, -1, size).Y, a + d);
    }
    // Exact scaling would double the width from 16 to 32. The factor 1.8 leaves room for advances
    // that are rounded at each size.
    EXPECT_GT(font->GetStringSize("Próximo", HorizontalAlignment::Left, -1, 32).X,
              1.8f * font->GetStringSize("Próximo", HorizontalAlignment::Left, -1, 16).X);
}

// The pair is compared with its letters measured alone, since a sum of single advances knows
// nothing of kerning. The accented sample is 7 characters in 11 UTF-8 bytes, so a count by bytes
// would fail there.
TEST_F(FontTest, StringWidthIsTheShapedAdvanceWithKerning) {
    float a = font->GetStringSize("A", HorizontalAlignment::Left, -1, 32).X;
    float v = font->GetStringSize("V", HorizontalAlignment::Left, -1, 32).X;
    float av = font->GetStringSize("AV", HorizontalAlignment::Left, -1, 32).X;
    EXPECT_LT(av, a + v - 0.5f) << "the kerning pair A-V must tighten the pair";
    EXPECT_EQ(font->GetStringSize("", HorizontalAlignment::Left, -1, 16).X, 0);
    // A width only matters for Fill alignment.
    float w = font->GetStringSize("ab", HorizontalAlignment::Left, -1, 16).X;
    EXPECT_FLOAT_EQ(font->GetStringSize("ab", HorizontalAlignment::Center, 300, 16).X, w);
    // Fill reports the width it was given, 300, while Center keeps the natural width of the text.
    EXPECT_FLOAT_EQ(font->GetStringSize("ab", HorizontalAlignment::Fill, 300, 16).X, 300);
    // Accented letters and the Spanish marks are in the font and shape as one glyph each.
    EXPECT_EQ(font->ShapeLine("¿Año?ÑÓ", 16).Glyphs.size(), 7u);
    EXPECT_GT(font->GetCharSize(U'ñ', 16).X, 0);
}

TEST_F(FontTest, LineBreaksTakeNoRoom) {
    // GetStringSize measures the text as one line, so the break adds no advance. Heights over
    // several lines come from GetMultilineStringSize.
    EXPECT_FLOAT_EQ(font->GetStringSize("ab\ncd", HorizontalAlignment::Left, -1, 16).X,
                    font->GetStringSize("abcd", HorizontalAlignment::Left, -1, 16).X);
}

TEST_F(FontTest, VariationEmboldensAndTightensTheLine) {
    auto bold = MakeRef<FontVariation>();
    bold->SetBaseFont(font);
    // Without settings of its own a variation measures like its base. This also has it shape the
    // word once before the embolden value changes, so a kept line must not be reused below.
    EXPECT_FLOAT_EQ(bold->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X,
                    font->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X);
    bold->SetVariationEmbolden(0.35f);
    EXPECT_GT(bold->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X,
              font->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X);

    auto tight = MakeRef<FontVariation>();
    tight->SetBaseFont(font);
    tight->SetSpacingTop(-2);
    tight->SetSpacingBottom(-2);
    // Both spacings count in the height, -2 and -2 making -4, but only the top one moves the
    // ascent.
    EXPECT_FLOAT_EQ(tight->GetHeight(16), font->GetHeight(16) - 4);
    EXPECT_FLOAT_EQ(tight->GetAscent(16), font->GetAscent(16) - 2);

    // With no base the theme's fallback font stands in.
    auto orphan = MakeRef<FontVariation>();
    EXPECT_GT(orphan->GetStringSize("x", HorizontalAlignment::Left, -1, 16).X, 0);
}

TEST_F(FontTest, MissingCharactersComeFromTheFallbackChain) {
    auto bold = FontFile::LoadFromFile(DejaVuBold);
    ASSERT_NE(bold, nullptr);
    // Every font ends its chain with the theme fallback font; explicit fallbacks come first.
    font->SetFallbacks({bold});
    std::vector<Font::FaceEntry> faces;
    font->CollectFaces(faces);
    // Two entries: the font's own face and the bold one. The theme's fallback adds no third entry
    // here.
    ASSERT_EQ(faces.size(), 2u);
    // The cast makes a failure print the code point as a number.
    for (char32_t cp : {U'▲', U'▼', U'◀', U'▶', U'✔', U'·', U'…', U'«', U'»', U'—', U'−'}) EXPECT_TRUE(font->HasChar(cp)) << int(cp);
}

// Each character is drawn by the first face of the chain that has it: a fallback face serves only
// the characters the primary lacks, and the line keeps the primary's height and one baseline.
TEST_F(FontTest, AFallbackFaceServesOnlyTheCharactersThePrimaryLacks) {
    if (!std::filesystem::exists(DejaVuSerif)) GTEST_SKIP() << "DejaVu Serif is not installed";
    auto serif = FontFile::LoadFromFile(DejaVuSerif);
    ASSERT_NE(serif, nullptr);
    // The cases below mean something only if the serif face lacks the mark and has to hand it on.
    ASSERT_FALSE(serif->HasChar(U'\u2714'));
    serif->SetFallbacks({font});
    // FaceIndexFor gives a position in the chain, where 0 is the font's own face. Glyphs carry the
    // same index in Face.
    const int serifFace = serif->FaceIndexFor(U'a');
    const int sansFace = serif->FaceIndexFor(U'\u2714');
    ASSERT_EQ(serifFace, 0);
    ASSERT_NE(sansFace, serifFace);

    struct Case { std::string Text; std::string Faces; }; // per character: s = serif, f = fallback
    const Case cases[] = {
        {"Listo \u2714 para", "ssssssfsssss"},
        {"\u2714 Lista", "fssssss"},        // the space before serif text is the serif's
        {"a \u2714 \u2714 b", "ssfffss"},   // a space between two fallback symbols stays in their run
        {"\u2714\u2714ab", "ffss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const ShapedLine& line = serif->ShapeLine(c.Text, 16);
        std::vector<size_t> starts;
        for (size_t i = 0; i < c.Text.size();) {
            starts.push_back(i);
            Str::DecodeAt(c.Text, i);
        }
        ASSERT_EQ(starts.size(), c.Faces.size());
        // One glyph for each character: a ligature or a split character would break the comparison
        // by index.
        ASSERT_EQ(line.Glyphs.size(), starts.size());
        for (const auto& g : line.Glyphs) {
            // Turns the glyph's byte offset back into a character index. An offset inside a
            // character is not found and yields starts.size(), which the next check catches before
            // it indexes Faces.
            size_t index = size_t(std::find(starts.begin(), starts.end(), g.Cluster) - starts.begin());
            ASSERT_LT(index, starts.size());
            EXPECT_EQ(g.Face, c.Faces[index] == 's' ? serifFace : sansFace) << "character " << index;
            EXPECT_EQ(g.Y, 0) << "one baseline";
        }
    }

    // Metrics: the primary's height, and each run as wide as its own face makes it.
    auto plainSerif = FontFile::LoadFromFile(DejaVuSerif);
    EXPECT_FLOAT_EQ(serif->GetHeight(16), plainSerif->GetHeight(16));
    float expected = plainSerif->GetStringSize("ab", HorizontalAlignment::Left, -1, 16).X +
                     font->GetStringSize("\u2714", HorizontalAlignment::Left, -1, 16).X;
    // In "ab" the letters are neighbours, but here the mark stands between them, so half a pixel
    // is allowed for any kerning of that pair.
    EXPECT_NEAR(serif->GetStringSize("a\u2714b", HorizontalAlignment::Left, -1, 16).X, expected, 0.5f);
}

TEST_F(FontTest, VariationFeaturesChangeTheShapedGlyphs) {
    if (!std::filesystem::exists(Libertine)) GTEST_SKIP() << "fonts-linuxlibertine is not installed";
    auto base = FontFile::LoadFromFile(Libertine);
    ASSERT_NE(base, nullptr);
    // Returns the glyph ids in shaped order. It takes a Ref<Font>, so it serves the file font and
    // the variation alike.
    auto glyphs = [](const Ref<Font>& f, const std::string& text) {
        std::vector<uint32_t> ids;
        for (const auto& g : f->ShapeLine(text, 16).Glyphs) ids.push_back(g.Glyph);
        return ids;
    };
    auto caps = MakeRef<FontVariation>();
    caps->SetBaseFont(base);
    // With no features set the ids match the base, so a later difference comes from the features
    // alone.
    EXPECT_EQ(glyphs(caps, "ab 12"), glyphs(base, "ab 12"));
    // The smcp feature turns lowercase letters into small capitals. Index 0 below is the "a" and
    // index 3 the "1", after "a", "b" and the space.
    caps->SetOpenTypeFeatures({{text::FontFeature::MakeTag("smcp"), 1}});
    auto small = glyphs(caps, "ab 12"), plain = glyphs(base, "ab 12");
    EXPECT_NE(small[0], plain[0]) << "small capitals";
    EXPECT_EQ(small[3], plain[3]) << "figures untouched";
    // The onum feature asks for old-style figures, so now the digit must change, which small
    // capitals left alone.
    caps->SetOpenTypeFeatures({{text::FontFeature::MakeTag("onum"), 1}});
    EXPECT_NE(glyphs(caps, "12")[0], glyphs(base, "12")[0]) << "a new feature set reshapes the cached lines";
}

TEST_F(FontTest, BreaksLinesByMode) {
    const int size = 16;
    // One pixel more than "uno dos" needs is room for two words but not for the third.
    float word = font->GetStringSize("uno dos", HorizontalAlignment::Left, -1, size).X;
    auto lines = font->BreakLines("uno dos tres", word + 1, size, TextServer::AutowrapMode::Word);
    ASSERT_EQ(lines.size(), 2u);
    // Start and Length are offsets into the original text. The space at the break belongs to
    // neither line, and the width checked below leaves it out too.
    EXPECT_EQ(std::string("uno dos tres").substr(lines[0].Start, lines[0].Length), "uno dos");
    EXPECT_EQ(std::string("uno dos tres").substr(lines[1].Start, lines[1].Length), "tres");
    EXPECT_NEAR(lines[0].Width, word, 0.01f);

    // A word wider than the line: Word lets it overflow, WordSmart and Arbitrary split it.
    const std::string longWord = "abcdefghijklmnop";
    // The half pixel of slack lets "abcd" itself fit on a line.
    float narrow = font->GetStringSize("abcd", HorizontalAlignment::Left, -1, size).X + 0.5f;
    EXPECT_EQ(font->BreakLines(longWord, narrow, size, TextServer::AutowrapMode::Word).size(), 1u);
    auto smart = font->BreakLines(longWord, narrow, size, TextServer::AutowrapMode::WordSmart);
    EXPECT_EQ(smart.size(), 4u);
    // A split piece must fit, since splitting is what tells WordSmart from Word here.
    for (auto& l : smart) EXPECT_LE(l.Width, narrow);
    EXPECT_EQ(font->BreakLines(longWord, narrow, size, TextServer::AutowrapMode::Arbitrary).size(), 4u);

    // '\n' always breaks, also with wrapping off; a trailing break leaves an empty last line.
    auto hard = font->BreakLines("a\nb\n", -1, size, TextServer::AutowrapMode::Off);
    ASSERT_EQ(hard.size(), 3u);
    // The lines are "a", "b" and an empty one after the last break. The empty line counts in the
    // height as well, hence three line heights below.
    EXPECT_EQ(hard[2].Length, 0u);
    EXPECT_FLOAT_EQ(font->GetMultilineStringSize("a\nb\n", HorizontalAlignment::Left, -1, size).Y, 3 * font->GetHeight(size));
}

TEST_F(FontTest, LayoutPlacesOneQuadPerVisibleGlyphOnTheBaseline) {
    const std::string text = "Hola mundo";
    std::vector<GlyphQuad> left, centered, outline;
    // The point given is the start of the baseline, not a top left corner. The space gives no
    // quad, so 9 quads come from 10 characters.
    font->LayoutString({10, 50}, text, HorizontalAlignment::Left, -1, 24, 0, left);
    ASSERT_EQ(int(left.size()), VisibleNonSpace(text));
    for (auto& q : left) {
        EXPECT_LE(q.Dest.Position.Y, 50);           // glyphs stand on the baseline
        EXPECT_GE(q.Dest.End().Y, 50 - 1);
        EXPECT_EQ(q.Dest.Size, q.Source.Size);      // drawn 1:1 from the atlas
        // A glyph may reach slightly left of its pen position, so two pixels are allowed.
        EXPECT_GE(q.Dest.Position.X, 10 - 2);
    }
    float w = font->GetStringSize(text, HorizontalAlignment::Left, -1, 24).X;
    font->LayoutString({10, 50}, text, HorizontalAlignment::Center, w + 100, 24, 0, centered);
    ASSERT_EQ(centered.size(), left.size());
    // Centring moves the text by half the spare width, 100 / 2 = 50, give or take a pixel of
    // rounding.
    EXPECT_NEAR(centered[0].Dest.Position.X - left[0].Dest.Position.X, 50, 1);

    // The outline pass also gives one quad for each visible glyph, so the two lists can be
    // compared by index.
    font->LayoutString({10, 50}, text, HorizontalAlignment::Left, -1, 24, 4, outline);
    ASSERT_EQ(outline.size(), left.size());
    EXPECT_GE(outline[0].Dest.Size.X, left[0].Dest.Size.X + 3); // widened by the outline on both sides
    EXPECT_LT(outline[0].Dest.Position.X, left[0].Dest.Position.X);

    auto& atlas = text::GlyphAtlas::Get();
    // The page index is checked first, because GetPage is then called with it.
    ASSERT_GT(atlas.PageCount(), size_t(left[0].Page));
    auto& page = atlas.GetPage(size_t(left[0].Page));
    // Adds up the coverage inside the quad's source rectangle. The page is stored row by row,
    // PageSize values to a row, so a pixel is found at row * PageSize + column. An empty rectangle
    // in the atlas would still pass the size checks above.
    int sum = 0;
    for (int y = 0; y < int(left[0].Source.Size.Y); ++y)
        for (int x = 0; x < int(left[0].Source.Size.X); ++x)
            sum += page.Coverage[size_t(left[0].Source.Position.Y + y) * text::GlyphAtlas::PageSize + size_t(left[0].Source.Position.X + x)];
    EXPECT_GT(sum, 0) << "the glyph's coverage is in the atlas";
}

TEST_F(FontTest, BadFontDataIsOneClearError) {
    std::vector<std::string> errors;
    GD::SetQuiet(true);
    // The sink holds a reference to the local vector, so it must be taken out before any ASSERT
    // can leave the function. Until then only EXPECT is used, which carries on after a failure.
    GD::SetSink([&](LogLevel level, const std::string& line) { if (level == LogLevel::Error) errors.push_back(line); });
    EXPECT_EQ(FontFile::LoadFromBytes({1, 2, 3, 4}, "broken.ttf"), nullptr);
    EXPECT_EQ(FontFile::LoadFromFile("/nonexistent/font.ttf"), nullptr);
    EXPECT_FALSE(font->SetData({}));
    GD::SetSink(nullptr);
    GD::SetQuiet(false);
    // Three failing calls, one error each: unreadable bytes, a missing file and empty data.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("broken.ttf"), std::string::npos);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(errors[0].rfind("[font] ", 0), 0u);
    EXPECT_TRUE(font->IsValid()) << "a failed SetData keeps the font";
}

TEST_F(FontTest, ThemeFallbackFontIsAvailable) {
    auto fb = ThemeDB::FallbackFont();
    ASSERT_NE(fb, nullptr);
    EXPECT_GT(fb->GetHeight(ThemeDB::FallbackFontSize()), 0);
}

// Metrics and shaped lines are kept per font; a font over another must still follow the other's changes.
TEST_F(FontTest, AVariationFollowsItsBaseFontsNewFace) {
    auto over = MakeRef<FontVariation>();
    over->SetBaseFont(font);
    auto bold = FontFile::LoadFromFile(DejaVuBold);
    ASSERT_NE(bold, nullptr);
    // Measured before the swap, so the variation already holds a line shaped with the old face.
    const float regularWidth = over->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X;
    ASSERT_TRUE(font->SetData(ReadBytes(DejaVuBold)));
    EXPECT_FLOAT_EQ(over->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X,
                    bold->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X);
    // Shows that the two faces differ in width for this word. Otherwise the check above would pass
    // with a stale line too.
    EXPECT_NE(over->GetStringSize("Morvek", HorizontalAlignment::Left, -1, 20).X, regularWidth);
    EXPECT_FLOAT_EQ(over->GetAscent(20), bold->GetAscent(20));
    EXPECT_FLOAT_EQ(over->GetDescent(20), bold->GetDescent(20));
}

// A line asked for again right away comes from the last one shaped; another text or size is shaped as itself.
TEST_F(FontTest, EachTextAndSizeGetsItsOwnShapedLine) {
    // The order matters: a direct repeat first, then texts that share an ending or differ only in
    // size from the one before. The literal is cut after \x1f because the hex escape would
    // otherwise take the following "a" as one more digit.
    const std::pair<std::string, int> asks[] = {
        {"Criatura", 16}, {"Criatura", 16}, {"atura", 16}, {"Criatura", 11}, {"ab\x1f" "atura", 16}, {"atura", 16}, {"", 16},
    };
    for (const auto& [text, size] : asks) {
        SCOPED_TRACE(text + " at " + std::to_string(size));
        const ShapedLine& line = font->ShapeLine(text, size);
        // Loaded for this entry alone, so its answer does not lean on what the shared font shaped
        // before.
        auto other = FontFile::LoadFromFile(DejaVu);
        const ShapedLine& alone = other->ShapeLine(text, size);
        EXPECT_EQ(line.Glyphs.size(), alone.Glyphs.size());
        EXPECT_FLOAT_EQ(line.Width, alone.Width);
    }
}

// The fallback font is read without the text lock: one set on the main thread is what every thread then sees,
// and fonts built before it take it into their chains.
TEST_F(FontTest, ASetFallbackFontIsSeenEverywhere) {
    if (!std::filesystem::exists(DejaVuSerif)) GTEST_SKIP() << "DejaVu Serif is not installed";
    // Kept so that the process-wide fallback can be put back for the tests that follow.
    const Ref<Font> before = ThemeDB::FallbackFont();
    auto serif = FontFile::LoadFromFile(DejaVuSerif);
    auto mark = FontFile::LoadFromFile(DejaVu); // has U+2714, which the serif face lacks
    ASSERT_NE(serif, nullptr);
    ThemeDB::SetFallbackFont(FontFile::LoadFromFile(DejaVuSerif));
    // A character that no face has is given to face 0, so 0 alone does not prove that the primary
    // has it.
    ASSERT_EQ(serif->FaceIndexFor(U'\u2714'), 0) << "no face of the chain has it";
    const float lacking = serif->GetStringSize("\u2714", HorizontalAlignment::Left, -1, 16).X;

    ThemeDB::SetFallbackFont(mark);
    EXPECT_EQ(ThemeDB::FallbackFont(), mark);
    Ref<Font> seen;
    // The join comes before seen is read, so there is no race on it.
    std::thread([&] { seen = ThemeDB::FallbackFont(); }).join();
    EXPECT_EQ(seen, mark);
    // The serif font was loaded before this fallback was set, yet its chain now has the new face
    // at index 1.
    EXPECT_EQ(serif->FaceIndexFor(U'\u2714'), 1);
    EXPECT_FLOAT_EQ(serif->GetStringSize("\u2714", HorizontalAlignment::Left, -1, 16).X,
                    mark->GetStringSize("\u2714", HorizontalAlignment::Left, -1, 16).X);
    EXPECT_NE(serif->GetStringSize("\u2714", HorizontalAlignment::Left, -1, 16).X, lacking);

    ThemeDB::SetFallbackFont(before);
    EXPECT_EQ(ThemeDB::FallbackFont(), before);
}

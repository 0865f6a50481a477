// The pack's faces as the theme gives them to each role: every character the client's own texts use
// is in the role's face, and figures are lining figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/ThemeDB.h"

using namespace Morvek;
using UI::MorvekTheme;

namespace {

namespace fs = std::filesystem;

// Every character of the texts, and whether it ever stands among other characters (false: it only
// appears alone, as a pictogram on a button).
using CharUse = std::map<char32_t, bool>;

void AddText(const std::string& text, CharUse& out) {
    std::vector<char32_t> cps;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = Str::DecodeAt(text, i);
        if (cp >= 0x20 && cp != 0x7F) cps.push_back(cp);
    }
    size_t nonSpace = size_t(std::count_if(cps.begin(), cps.end(), [](char32_t c) { return c != ' '; }));
    for (char32_t cp : cps) out[cp] = out[cp] || nonSpace > 1;
}

// The contents of the quoted strings of C++ source or JSON (comments and character literals skipped;
// escapes taken as what they stand for where they name a character).
void AddQuotedStrings(const std::string& src, bool cpp, CharUse& out) {
    size_t i = 0, n = src.size();
    while (i < n) {
        if (cpp && src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (cpp && src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (cpp && src.compare(i, 3, "R\"(") == 0) {
            i = src.find(")\"", i + 3); // raw strings hold shader code, not texts
            if (i == std::string::npos) break;
            i += 2;
        } else if (cpp && src[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            for (++i; i < n && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
        } else if (src[i] == '"') {
            std::string text;
            for (++i; i < n && src[i] != '"'; ++i) {
                if (src[i] != '\\') {
                    text += src[i];
                    continue;
                }
                char e = i + 1 < n ? src[++i] : 0;
                if (e == 'u' && i + 4 < n) {
                    Str::AppendUtf8(text, char32_t(std::stoul(src.substr(i + 1, 4), nullptr, 16)));
                    i += 4;
                } else if (e == '"' || e == '\\' || e == '/') {
                    text += e;
                }
            }
            ++i;
            AddText(text, out);
            AddText(Str::ToUpper(text), out); // titles and headings are drawn upper-cased
        } else {
            ++i;
        }
    }
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const CharUse& ClientTexts() {
    static const CharUse texts = [] {
        CharUse out;
        for (const auto& e : fs::recursive_directory_iterator(fs::path(MORVEK_SOURCE_DIR) / "src")) {
            auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) AddQuotedStrings(ReadAll(e.path()), true, out);
        }
        for (const auto& e : fs::directory_iterator(fs::path(MORVEK_PACK_DIR) / "data"))
            if (e.path().extension() == ".json") AddQuotedStrings(ReadAll(e.path()), false, out);
        return out;
    }();
    return texts;
}

struct Role {
    const char* Name;
    const Ref<Font>& (*Get)();
};
const Role Roles[] = {
    {"Title", &MorvekTheme::Fonts::Title},     {"Heading", &MorvekTheme::Fonts::Heading},
    {"Button", &MorvekTheme::Fonts::Button},   {"Body", &MorvekTheme::Fonts::Body},
    {"Italic", &MorvekTheme::Fonts::Italic},   {"Field", &MorvekTheme::Fonts::Field},
    {"Caps", &MorvekTheme::Fonts::Caps},       {"CapsBold", &MorvekTheme::Fonts::CapsBold},
    {"Display", &MorvekTheme::Fonts::Display},
};

std::string Utf8(char32_t cp) {
    std::string s;
    Str::AppendUtf8(s, cp);
    return s;
}

} // namespace

TEST(MorvekThemeFonts, EveryCharacterOfTheClientsTextsIsInTheFaceItsRoleGets) {
    kittest::UseResources();
    const CharUse& texts = ClientTexts();
    // The collection must have found the texts: Spanish letters, capitals, the marks and the symbols.
    for (char32_t cp : {U'ñ', U'Ñ', U'Á', U'í', U'¿', U'¡', U'◀', U'▶', U'✔', U'●', U'·', U'…'})
        ASSERT_TRUE(texts.count(cp)) << Utf8(cp);

    std::vector<Font::FaceEntry> engineFaces;
    ThemeDB::FallbackFont()->CollectFaces(engineFaces);
    auto isEngineFace = [&](const std::shared_ptr<text::FontFace>& f) {
        return std::any_of(engineFaces.begin(), engineFaces.end(), [&](const Font::FaceEntry& e) { return e.Face == f; });
    };
    for (const Role& role : Roles) {
        SCOPED_TRACE(role.Name);
        const Ref<Font>& font = role.Get();
        ASSERT_TRUE(font);
        ASSERT_FALSE(isEngineFace(font->ChainFace(0))) << "the pack ships the face";
        std::string notOwn, notTheme;
        for (const auto& [cp, inText] : texts) {
            if (cp == ' ') continue;
            int index = font->FaceIndexFor(cp);
            auto face = font->ChainFace(index);
            ASSERT_TRUE(face);
            bool drawn = face->HasChar(cp);
            // Letters, figures and punctuation come from the role's own face; a symbol the cut lacks
            // may come from the regular cut the theme puts behind it, but never from the engine's
            // sans-serif fallback unless it stands alone as a pictogram.
            if (cp < 0x2190) {
                if (index != 0 || !drawn) notOwn += Utf8(cp);
            } else if (!drawn || (isEngineFace(face) && inText)) {
                notTheme += Utf8(cp);
            }
        }
        EXPECT_EQ(notOwn, "") << "letters, figures or punctuation not in the role's face";
        EXPECT_EQ(notTheme, "") << "symbols drawn in another face than the theme's";
    }
}

TEST(MorvekThemeFonts, FiguresAreLiningFigures) {
    kittest::UseResources();
    // Lining figures stand on the baseline and reach about the height of a capital; old-style ones
    // are x-height (0 1 2) or descend below the baseline (3 4 5 7 9).
    const float baseline = 100;
    for (const Role& role : Roles) {
        SCOPED_TRACE(role.Name);
        std::vector<GlyphQuad> quads;
        role.Get()->LayoutString({0, baseline}, "H0123456789", HorizontalAlignment::Left, -1, 32, 0, quads);
        ASSERT_EQ(quads.size(), 11u);
        const float capTop = quads[0].Dest.Position.Y, capHeight = baseline - capTop;
        for (size_t i = 1; i < quads.size(); ++i) {
            SCOPED_TRACE(i - 1);
            EXPECT_LE(quads[i].Dest.End().Y, baseline + 1.5f) << "a figure descends";
            EXPECT_GE(baseline - quads[i].Dest.Position.Y, 0.85f * capHeight) << "a figure is short of a capital";
        }
    }
}

#pragma once
// The client's look: palette, fonts, the skin of nine-patch boxes read from res://assets/ui/skin.json,
// factories for labels, dividers and section headings, and the one engine Theme that every screen and
// window sets at its root. Everything is made on first use on the main thread and kept for good.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Core/Data/UiSkin.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/scene/gui/StyleBoxFlat.h"
#include "engine/scene/gui/StyleBoxTexture.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/scene/gui/Theme.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::UI {

class SectionRibbon;

// RRGGBB, alpha 1.
constexpr Color Rgb(uint32_t hex) { return Color8(int(hex >> 16 & 0xff), int(hex >> 8 & 0xff), int(hex & 0xff)); }

class MorvekTheme {
public:
    // 43 named colours, chosen by role (several roles share one value).
    struct Palette {
        static constexpr Color ParchHi = Rgb(0xefe6d6);
        static constexpr Color Parch = Rgb(0xd9cfbd);
        static constexpr Color ParchLo = Rgb(0xb3a68e);
        static constexpr Color ParchInk = Rgb(0x2a1d12);
        static constexpr Color Burn = Rgb(0x5b472d);
        static constexpr Color BurnDark = Rgb(0x0d0a08);
        static constexpr Color Ink = Rgb(0xfed6a0);
        static constexpr Color InkSoft = Rgb(0xc8a57a);
        static constexpr Color InkFaded = Rgb(0x6e5a40);
        static constexpr Color OakDark = Rgb(0x1c120c);
        static constexpr Color Oak = Rgb(0x3d2a1d);
        static constexpr Color OakHi = Rgb(0x5e4230);
        static constexpr Color SteelDark = Rgb(0x141314);
        static constexpr Color Steel = Rgb(0x262526);
        static constexpr Color SteelHi = Rgb(0x3d3c3d);
        static constexpr Color IronDark = SteelDark;
        static constexpr Color Iron = Steel;
        static constexpr Color IronHi = SteelHi;
        static constexpr Color GoldDark = Rgb(0x5b472d);
        static constexpr Color Gold = Rgb(0xa8865a);
        static constexpr Color GoldHi = Rgb(0xffe2b4);
        static constexpr Color Candle = Rgb(0xffb877);
        static constexpr Color Stone = Rgb(0x8d877c);
        static constexpr Color StoneDark = Rgb(0x3c3a36);
        static constexpr Color Wax = Rgb(0x8e1b1b);
        static constexpr Color WaxHi = Rgb(0xd6402e);
        static constexpr Color Bone = Rgb(0xfed6a0);
        static constexpr Color BoneMuted = Rgb(0xc8a57a);
        static constexpr Color Blood = Rgb(0xe8553f);
        static constexpr Color Forest = Rgb(0x86c46a);
        static constexpr Color Amber = Rgb(0xe8b040);
        static constexpr Color Arcane = Rgb(0xb48ae6);
        static constexpr Color Azure = Rgb(0x8fc0f0);
        static constexpr Color AzureLight = Rgb(0x8fc0f0);
        static constexpr Color RareCommon = Rgb(0xfed6a0);
        static constexpr Color RareUncommon = Rgb(0x86c46a);
        static constexpr Color RareRare = Rgb(0x6aa8f0);
        static constexpr Color RareEpic = Rgb(0xb07ae8);
        static constexpr Color RareLegendary = Rgb(0xf0a030);
        static constexpr Color GemText = Rgb(0xfed6a0);
        static constexpr Color Strength = Rgb(0x7ed05a);
        static constexpr Color Agility = Rgb(0xf0c84a);
        static constexpr Color Veil = Color(0.02f, 0.015f, 0.01f, 0.65f);
    };

    // Aliases by role. Gold is the bright gold, not Palette::Gold.
    static constexpr Color Gold = Palette::GoldHi;
    static constexpr Color Text = Palette::Bone;
    static constexpr Color Muted = Palette::BoneMuted;
    static constexpr Color Danger = Palette::WaxHi;
    static constexpr Color Info = Palette::AzureLight;
    // Opaque near-black behind the heads-up display and under full-screen veils and curtains.
    static constexpr Color BgSolid = Rgb(0x100f10);

    // Font sizes in pixels, and the side of an item slot.
    static constexpr int SizeBody = 15;
    static constexpr int SizeSmall = 13;
    static constexpr int SizeHeading = 16;
    static constexpr int SizeButton = 15;
    static constexpr int SizeWindowTitle = 17;
    static constexpr int SizeSection = 16;
    // The smallest size figures (bar values, stack counts, prices, percentages) are drawn at: 13 px
    // lining figures still read at an interface scale of 0.75.
    static constexpr int SizeFigure = 13;
    static constexpr float SlotSize = 52.0f;

    // The nine faces, each loaded on first use from res://assets/fonts/ (the engine's fallback font
    // when the file is missing). Title, Heading and Button are one file but three objects. Every face
    // but Field draws lining figures; Caps, CapsBold and Display draw small letters as small capitals.
    struct Fonts {
        // The regular cut: the Field face, and what the other cuts take the symbols they lack from.
        static constexpr const char* RegularFile = "GentiumBookPlus-Regular.ttf";

        static const Ref<Font>& Title();
        static const Ref<Font>& Heading();
        static const Ref<Font>& Button();
        static const Ref<Font>& Body();
        static const Ref<Font>& Italic();
        static const Ref<Font>& Field();
        static const Ref<Font>& Caps();
        static const Ref<Font>& CapsBold();
        static const Ref<Font>& Display();

    private:
        static Ref<Font> Load(const std::string& file);
        // The loaded font as a role draws it: tight (two pixels less above and below each line),
        // with lining figures, small capitals when asked, and the regular cut behind it.
        static Ref<Font> Styled(const Ref<Font>& font, bool tight, bool smallCaps);
    };

    // One asset of the skin: its texture under res://assets/ui/ and its nine-patch margins.
    using SkinEntry = Core::Data::SkinEntry;
    using SkinMap = Core::Data::SkinMap;

    static constexpr const char* SkinPath = "res://assets/ui/skin.json";
    static constexpr const char* UiDir = "res://assets/ui/";
    static constexpr const char* FontDir = "res://assets/fonts/";

    // The skin; the first access reads the file once.
    static const SkinMap& Skin();
    // The texture of a skin asset (one object per name), or null when the skin does not list it.
    static Ref<Texture2D> Tex(std::string_view name);
    // The one shared box of an asset. Never change it: take BoxCopy for other margins.
    static const Ref<StyleBoxTexture>& Box(std::string_view name);
    // A private copy of Box(name), with the left and right (padH) or top and bottom (padV) content
    // margins replaced when given.
    static Ref<StyleBoxTexture> BoxCopy(std::string_view name, std::optional<int32_t> padH = std::nullopt,
                                        std::optional<int32_t> padV = std::nullopt);

    static Ref<LabelSettings> Label(const Ref<Font>& font, int size, Color color, int outline = 0,
                                    std::optional<Color> outlineColor = std::nullopt, bool shadow = false);
    // "#,0" in the game's number format.
    static std::string Money(int64_t n);
    static SectionRibbon* Section(const std::string& text);
    static TextureRect* Divider(bool gold = false);

    // The client's engine theme, built on the first call.
    static const Ref<engine::Theme>& Get();

    // Forgets every cache so a test can read another skin; never used by the game.
    static void ResetForTests();

private:
    static void ReadSkin(SkinMap& into);
    static void LabelVariation(engine::Theme& t, const std::string& name, const Ref<Font>& font, int size, Color color);
    static void ButtonStyle(engine::Theme& t, const std::string& type, const std::string& tex, Color font, Color hover,
                            Color disabled, bool compact = false);
    static Ref<StyleBoxFlat> Flat(Color c);
    static Ref<engine::Theme> Build();
};

} // namespace Morvek::UI

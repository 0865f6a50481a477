// Speech over a character: the balloon that rises, stays and fades, the typed form creatures speak in, the
// short spoken words, the typing balloon, and words floating over a tile.
#include <algorithm>

#include "Core/Models/EffectMath.h"
#include "Game/CharacterView.h"
#include "Game/Fx/FloatingWordsFx.h"
#include "Game/Fx/TypedText.h"
#include "Game/Fx/TypingBalloon.h"
#include "engine/core/Time.h"

namespace Morvek::Game {

namespace {
// Characters, not bytes: the typewriter reveals one code point at a time.
int64_t CodePoints(const std::string& text) {
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so skipping those
    // counts characters: a two-byte letter such as "é" counts once.
    return int64_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
} // namespace

void CharacterView::Say(const std::string& text) { Say(text, Color::White(), BubbleMs, BubbleInMs, BubbleOutMs); }

void CharacterView::Say(const std::string& text, Color colour) { Say(text, colour, BubbleMs, BubbleInMs, BubbleOutMs); }

// The other spoken forms end up here. The label is built once and reused, and each call replaces
// the text, colour and times of whatever was being said.
void CharacterView::Say(const std::string& text, Color colour, int64_t totalMs, int64_t inMs, int64_t outMs) {
    if (!_bubble) {
        _bubble = new Label();
        _bubble->SetHorizontalAlignment(engine::HorizontalAlignment::Center);
        _bubble->SetVerticalAlignment(engine::VerticalAlignment::Bottom);
        _bubble->SetAutowrapMode(Label::AutowrapMode::WordSmart);
        _bubble->SetMouseFilter(Control::MouseFilterEnum::Ignore);
        auto settings = MakeRef<engine::LabelSettings>();
        settings->SetFontSize(NameSize);
        settings->SetOutlineSize(NameOutline);
        settings->SetOutlineColor({0, 0, 0, 0.9f});
        settings->SetLineSpacing(SpeechLineSpacing);
        settings->SetShadowSize(6);
        settings->SetShadowColor(NameShadowColor);
        settings->SetShadowOffset(ShadowOffset);
        _bubble->SetLabelSettings(settings);
    }
    if (!_bubble->GetParent()) _overlay->AddChild(_bubble);
    _bubble->SetText(text);
    // These steps undo what an earlier SayTyped left: all characters visible, no typed view, and
    // no minimum height, which would otherwise keep a short line as tall as the last typed speech.
    _bubble->SetVisibleCharacters(-1);
    _typed = false;
    _bubble->SetCustomMinimumSize({0, 0});
    if (_typedView) _typedView->SetVisible(false);
    _bubble->LabelSettings()->SetFontColor(colour);
    _bubble->SetSize({BubbleWidth, 0});
    _bubble->SetVisible(true);
    const uint64_t now = engine::Time::GetTicksMsec();
    _bubbleStart = now;
    // Negative durations count as 0. Converted to unsigned as they are, they would become enormous
    // and the balloon would not end.
    _bubbleUntil = now + uint64_t(std::max<int64_t>(totalMs, 0));
    _bubbleIn = uint64_t(std::max<int64_t>(inMs, 0));
    _bubbleOut = uint64_t(std::max<int64_t>(outMs, 0));
    LayoutBubble(now);
}

void CharacterView::SayWords(const std::string& text) { Say(text, WordsColor, WordsMs, WordsInMs, WordsOutMs); }

void CharacterView::SayTyped(const std::string& text) {
    // The speech stays 4 s after the typing ends and lasts at least 5 s: a typing time of 600
    // gives 5000 ms, one of 3000 gives 7000.
    const int64_t d = std::max<int64_t>(int64_t(Core::EffectMath::TypingTime(CodePoints(text))) + 4000, 5000);
    // Must come first: it creates the label and its settings, sets _bubbleStart and switches typed
    // mode off, all of which the steps below build on.
    Say(text, Color::White(), d, 260, 400);
    const auto& settings = _bubble->LabelSettings();
    Ref<Font> font = settings->Font() ? settings->Font() : _bubble->GetThemeDefaultFont();
    const int32_t size = settings->FontSize();
    // The width left for text after the outline on both sides and 4 units of slack. Lines are
    // measured with the font and size they are drawn in, so the breaks fit the balloon.
    const float wrap = BubbleWidth - 2 * float(settings->OutlineSize()) - 4;
    const std::string lines = Core::EffectMath::WrapSpeech(
        text,
        [&](std::string_view s) { return font->GetStringSize(std::string(s), engine::HorizontalAlignment::Left, -1, size).X; },
        wrap);
    if (!_typedView) {
        _typedView = new TypedText();
        _bubble->AddChild(_typedView);
        _typedView->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    }
    _typedView->SetVisible(true);
    _typedView->Start(lines, font, size, settings->OutlineSize(), Color::White(), settings->OutlineColor(), BubbleWidth,
                      _bubbleStart, SpeechLineSpacing, ShadowOffset, NameShadowColor);
    _typed = true;
    // The typed view draws the words now, so the label's own text is emptied and the label serves
    // as the moving, fading frame. _typed is already set, so the layout takes its height from the
    // typed view.
    _bubble->SetText("");
    LayoutBubble(_bubbleStart);
}

void CharacterView::LayoutBubble(uint64_t now) {
    const double e = double(int64_t(now) - int64_t(_bubbleStart));
    if (_typed) {
        // The height is asked for again at each layout, as it depends on the time.
        _bubble->SetCustomMinimumSize({0, _typedView->Height(now)});
        _bubble->SetSize({BubbleWidth, 0});
        _typedView->QueueRedraw();
    }
    const double in = _bubbleIn > 0 ? std::clamp(e / double(_bubbleIn), 0.0, 1.0) : 1.0;
    // Cubic ease-out: halfway through the rise it is 0.875, so the scale is about 0.98 and one
    // eighth of BubbleRise is left to climb.
    const float ease = float(1 - (1 - in) * (1 - in) * (1 - in));
    const double left = double(_bubbleUntil > now ? _bubbleUntil - now : 0);
    const float out = float(_bubbleOut > 0 ? std::clamp(left / double(_bubbleOut), 0.0, 1.0) : (left > 0 ? 1.0 : 0.0));
    // The kept minimum: measuring the wrapped text afresh every frame was most of this layout.
    const float h = std::max(_bubble->Size().Y, _bubble->GetCombinedMinimumSize().Y);
    const float w = _bubble->Size().X;
    // Scaling about the middle of the bottom edge keeps that edge where the position puts it while
    // the balloon grows.
    _bubble->SetPivotOffset({w / 2, h});
    const float s = 0.85f + 0.15f * ease;
    _bubble->SetScale({s, s});
    _bubble->SetPosition({32 - BubbleWidth / 2, SpeechBottom() - h + (1 - ease) * BubbleRise});
    _bubble->SetModulate({1, 1, 1, ease * out});
}

void CharacterView::UpdateSpeech(uint64_t now) {
    if (_bubble && _bubble->Visible()) {
        if (_bubbleUntil < now) _bubble->SetVisible(false);
        else LayoutBubble(now);
    }
    // Comes after the balloon's layout, because TypingBottom stacks the typing sign on the
    // position just set, or on SpeechBottom when the balloon has been hidden.
    if (_typing && _typing->Visible()) _typing->SetPosition({32, TypingBottom()});
}

float CharacterView::TypingBottom() const {
    if (_bubble && _bubble->Visible()) return _bubble->Position().Y - 2;
    return SpeechBottom() - 2;
}

void CharacterView::SetTyping(bool on) {
    if (!on) {
        if (_typing) _typing->SetVisible(false);
        return;
    }
    if (!_typing) {
        _typing = new TypingBalloon();
        _overlay->AddChild(_typing);
    }
    _typing->SetPosition({32, TypingBottom()});
    _typing->Restart();
}

bool CharacterView::Typing() const { return _typing && _typing->Visible(); }

// The node is returned without a parent: the caller has to add it to the tree. It is placed by
// tile and does not follow the character.
FloatingWordsFx* CharacterView::FloatingWords(int32_t x, int32_t y, const std::string& text) {
    auto* fx = new FloatingWordsFx(text, WordsColor, uint64_t(WordsMs), uint64_t(WordsInMs), uint64_t(WordsOutMs), BubbleWidth,
                                   32, BubbleBottom, BubbleRise, NameSize, NameOutline);
    fx->SetPosition(TilePos(x, y));
    fx->SetZIndex(50);
    return fx;
}

} // namespace Morvek::Game

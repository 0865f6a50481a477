/*
 * Presents a player trade as a view over the trade, bag and purse models, which it holds as const
 * references and so cannot change through them. A pick is kept as a side flag plus a slot number,
 * and the actions on items and gold are separate calls from the ones that pick. Requests go out
 * through the replaceable send callback. The chat has its own refresh method and its own marker of
 * what was last shown, apart from those for the rest of the window.
 */
#pragma once
// A trade between two players: the bag, both offers, gold, a small chat, and confirming and accepting. The
// server runs the trade; rejecting, cancelling and the seal only ask it to end.
#include <array>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/UserTradeModel.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/RequestSink.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/RichTextLabel.h"

namespace Morvek::UI {

// The header holds these types only as pointers, so forward declarations are enough. Code that
// calls into a widget returned by a probe must include that widget's own header.
class AmountField;
class GoldLabel;
class ItemGrid;
class SectionRibbon;

class UserTradeWindow : public ParchmentWindow {
public:
    // Cells sized so the window, with both offers side by side, fits the play area of a 1280 x 720 screen.
    static constexpr float OfferCell = 40;
    static constexpr float BagCell = 48;
    static constexpr int Rows = 4;
    // Once a list is held at 60 lines, one line arriving as another drops leaves the length at 60,
    // so the length alone cannot show that the text changed.
    static constexpr size_t FullChat = 60; // a list this long may have rolled, so it is always rebuilt
    static constexpr Vector2 MoveSize{150, 34};
    static constexpr Vector2 GoldSetSize{90, 34};
    static constexpr Vector2 CancelSize{180, 36};
    static constexpr float DecisionHeight = 38;
    static constexpr float GoldEditWidth = 110;
    // Nine digits reach at most 999,999,999, which fits a signed 32-bit integer; a tenth digit
    // could pass its limit of 2,147,483,647.
    static constexpr int GoldEditChars = 9;
    static constexpr int SayChars = 160;
    static constexpr float ChatHeight = 110;

    UserTradeWindow(const Core::UserTradeModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                    const Core::Data::GfxTable& gfx);
    ~UserTradeWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }

    void OpenFor(const std::string& partner);
    void Act(uint8_t action);
    // The two arguments belong together: the same slot number can name a place in the bag or in an
    // offer, and only the flag tells them apart.
    void Pick(bool fromBag, int slot);
    // Returned by value, so the caller's copy stays as it was even if the models change
    // afterwards.
    Core::Protocol::ItemSlot Current() const;
    void AddPicked();
    void RemovePicked();
    void OfferGold();
    void Refresh();
    void RefreshChat();

    // Probes.
    ItemGrid* BagForTests() const { return _bag; }
    ItemGrid* MineForTests() const { return _mine; }
    ItemGrid* TheirsForTests() const { return _theirs; }
    AmountField* AmountForTests() const { return _amount; }
    engine::Button* AddForTests() const { return _add; }
    engine::Button* RemoveForTests() const { return _remove; }
    engine::Button* ConfirmForTests() const { return _confirm; }
    engine::Button* AcceptForTests() const { return _accept; }
    engine::Button* RejectForTests() const { return _reject; }
    engine::Button* CancelForTests() const { return _cancel; }
    engine::Button* GoldSetForTests() const { return _goldSet; }
    LineEdit* GoldEditForTests() const { return _goldEdit; }
    LineEdit* SayForTests() const { return _say; }
    RichTextLabel* ChatForTests() const { return _chat; }
    engine::Label* MyFlagForTests() const { return _myFlag; }
    engine::Label* TheirFlagForTests() const { return _theirFlag; }
    GoldLabel* MyGoldForTests() const { return _myGold; }
    GoldLabel* MineGoldForTests() const { return _mineGold; }
    GoldLabel* TheirGoldForTests() const { return _theirGold; }
    SectionRibbon* TheirTitleForTests() const { return _theirTitle; }
    int PickedSlot() const { return _slot; }
    bool FromBag() const { return _fromBag; }
    // Every "[" written as the markup's literal bracket, so player text never turns into markup.
    static std::string Escape(const std::string& text);

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Control* BagTip(int n) const;
    Control* OfferTip(const Core::Protocol::ItemSlot& item, bool own) const;
    void SendChat(const std::string& text);

    // The models and the graphics table are referenced, not owned, so they must outlive the
    // window.
    const Core::UserTradeModel& _model;
    const Core::InventoryModel& _inv;
    const Core::PurseModel& _purse;
    const Core::Data::GfxTable& _gfx;
    SendFn _send;
    // Mutable so that const methods can write to it. Its indexes run from 0 to SlotCount - 1 while
    // bag slots are numbered from 1, so bag slot n belongs at index n - 1.
    mutable std::array<Core::Protocol::ItemSlot, Core::InventoryModel::SlotCount> _view{};
    // The widget pointers from here on have no initial value, so the constructor must set each one
    // before anything reads it.
    ItemGrid* _bag;
    ItemGrid* _mine;
    ItemGrid* _theirs;
    SectionRibbon* _theirTitle;
    engine::Label* _myFlag;
    engine::Label* _theirFlag;
    GoldLabel* _myGold;
    GoldLabel* _mineGold;
    GoldLabel* _theirGold;
    AmountField* _amount;
    engine::Button* _add;
    engine::Button* _remove;
    LineEdit* _goldEdit;
    engine::Button* _goldSet;
    engine::Button* _confirm;
    engine::Button* _accept;
    engine::Button* _reject;
    engine::Button* _cancel;
    RichTextLabel* _chat;
    LineEdit* _say;
    bool _fromBag = true;
    int _slot = 0;
    // Both markers are signed and 64 bits wide, so -1 stays distinct from every unsigned 32-bit
    // value and can stand for nothing shown yet.
    int64_t _shown = -1;
    int64_t _chatShown = -1;
    bool _laidOut = false;
};

} // namespace Morvek::UI

#pragma once
// The one list of the staff panel: 50-pixel rows painted by the list itself, only those its scroll container
// shows, each with a picture (an item graphic or a character figure), a name, a second line, a tag and an action
// button. The figure drawing is shared with the side panel and the pet bar.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::UI {

class GmListView : public Control {
public:
    static constexpr size_t PagesKept = 3;  // decoded page images kept for cropping
    static constexpr float RowH = 50, Pic = 44, ActionsW = 92, ButtonH = 30;
    static constexpr const char* EmptyText = "Sin resultados";
    // Behind a figure: a mid-tone, so that dark creatures (spiders, bats) and pale ones (skeletons, ghosts)
    // both stand out, where the dark slot would swallow the first.
    static constexpr Color FigureBack = Color8(0x84, 0x72, 0x5a);

    struct Row {
        int32_t Body = 0;
        int32_t Head = 0;
        std::string Name;
        std::string Sub;
        Color NameColor;
        std::string Tag;
        Color TagColor;
        std::string Action;
        bool Hot = false;
        std::string Tip;
        std::string ActionTip;
        int32_t Icon = 0;  // an item graphic; 0 draws the figure
        bool operator==(const Row&) const = default;
    };

    GmListView(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, ScrollContainer* scroll);

    void SetRows(std::vector<Row> rows);
    const std::vector<Row>& Rows() const { return _rows; }
    int32_t Count() const { return int32_t(_rows.size()); }
    Rect2 ButtonRect(int32_t index) const;

    Event<int32_t> ActionRequested;
    Event<int32_t> RowClicked;

    // Probes.
    int32_t HoverForTests() const { return _hover; }
    bool HoverButtonForTests() const { return _hoverButton; }

    // Draws the front view of a body and head fitted into `rect`, scaled at most by maxScale. True when drawn or
    // waiting for texture pages (pending is then set); false when there is nothing to draw, so the caller draws
    // its own stand-in. Never clears pending.
    static bool DrawFigure(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                           int32_t bodyId, int32_t headId, Rect2 rect, bool& pending, float maxScale);
    // The record of a graphic, or of its first frame when animated; none outside the table.
    static const Core::Data::GfxRecord* First(const Core::Data::GfxTable& gfx, int32_t index);
    // The part of a frame's source rectangle that holds visible pixels, worked out once per graphic. Reading a
    // page back is slow, so at most one page is read per frame: a second one sets deferred and answers the
    // uncropped rectangle until a later frame.
    static Rect2i Crop(int32_t gfx, const Core::Data::GfxRecord& record, const Ref<Texture2D>& page, bool& deferred);

    static size_t CachedCrops() { return _crops.size(); }
    static size_t CachedPages() { return _pages.size(); }
    static void ResetForTests();

protected:
    void _GuiInput(const Ref<InputEvent>& event) override;
    std::string _GetTooltip(Vector2 at) override;
    void _Process(double delta) override;
    void _Draw() override;

private:
    int32_t RowAt(Vector2 at) const { return at.Y < 0 ? -1 : int32_t(at.Y / RowH); }
    bool OnButton(int32_t row, Vector2 at) const;

    const Core::Data::GfxTable* _gfx = nullptr;
    const Core::Data::CharTables* _chars = nullptr;
    ScrollContainer* _scroll = nullptr;
    std::vector<Row> _rows;
    int32_t _hover = -1;
    bool _hoverButton = false;
    bool _pending = false;

    static inline std::unordered_map<int32_t, Rect2i> _crops;
    static inline std::vector<std::pair<Ref<Image>, int32_t>> _pages;  // oldest first
    static inline uint64_t _readFrame = ~uint64_t(0);                  // the frame a page image was last read in
};

}

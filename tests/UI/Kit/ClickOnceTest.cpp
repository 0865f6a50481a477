/*
 * Makes sure a press on a kit button is heard once, whichever side plays the sound. One widget of
 * each kind goes into a tree, the buttons inside it are collected, and the sounds played by a
 * press are counted against the button's "no_click" mark. A new widget that plays its own click
 * belongs in the list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Core/Data/GfxTable.h"
#include "Core/Models/PendingSkillPoints.h"
#include "Core/Models/SkillCatalog.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/FormField.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/MacroButton.h"
#include "UI/Kit/SkillAllocator.h"
#include "UI/Kit/Stepper.h"
#include "UI/Kit/TabButtons.h"
#include "UI/Kit/TextTabButton.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BaseButton.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/Control.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

// Walks the whole subtree, the node itself included, since some widgets are buttons themselves and
// others only contain them.
void Buttons(Node* n, std::vector<BaseButton*>& out) {
    if (auto* b = dynamic_cast<BaseButton*>(n)) out.push_back(b);
    for (Node* c : n->GetChildren()) Buttons(c, out);
}

// The audio system clicks every button that enters the tree unless it carries "no_click"; a button that
// clicks by itself must carry it, or a press would be heard twice.
TEST(KitClicks, AButtonThatClicksByItselfIsMarkedSoTheAudioHookLeavesIt) {
    kittest::UseResources();
    SceneTree tree;
    Core::Data::GfxTable gfx;
    Core::PendingSkillPoints points(Core::SkillCatalog::SkillCount);
    auto group = Ref<ButtonGroup>(new ButtonGroup());
    std::vector<std::pair<const char*, Control*>> widgets = {
        {"Stepper", new Stepper(0, 10)},
        {"CycleSelector", new CycleSelector("Clase")},
        {"FormField", new FormField("Contraseña", "", "", true)},
        {"TextTabButton", new TextTabButton("General")},
        {"TabButtons::Small", TabButtons::Small("Todo", group, 60)},
        {"MacroButton", new MacroButton(gfx, 504, "Autogolpe", "")},
        {"SkillAllocator", new SkillAllocator(points, [](int) { return 0; }, [] { return 5; }, 2, 0)},
    };
    for (auto& [name, w] : widgets) tree.Root()->AddChild(w);
    kittest::Settle(tree);
    // Created after the widgets have entered the tree, so the sounds counted below are the ones
    // the widgets play themselves.
    kittest::FakeAudioSystem audio;
    for (auto& [name, w] : widgets) {
        std::vector<BaseButton*> buttons;
        Buttons(w, buttons);
        // Without this a widget that exposes no button would pass with nothing checked.
        ASSERT_FALSE(buttons.empty()) << name;
        for (BaseButton* b : buttons) {
            // The list of sounds runs on across all buttons, so only the growth belongs to this
            // press.
            size_t before = audio.Sounds.size();
            b->Pressed.Emit();
            size_t own = audio.Sounds.size() - before;
            if (b->HasMeta("no_click")) EXPECT_EQ(own, 1u) << name << ": marked, so it must click by itself";
            else EXPECT_EQ(own, 0u) << name << ": clicks by itself but the audio hook would click it again";
        }
    }
}

} // namespace

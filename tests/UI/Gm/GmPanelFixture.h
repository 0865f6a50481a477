/*
 * Gives the panel tests ready-made server messages and a fixture to feed them through. Data goes
 * in with model.Take, and a processed frame then lets the panel show it, which is why OpenOn and
 * OpenSheet end their feeding with Step(0.0). Requests leave through Send into the recorder, where
 * All picks them out by type.
 */
#pragma once
// The staff panel under a themed tree, with what it sends recorded and its questions answered by the test.
#include <gtest/gtest.h>

#include "Core/Models/GmPanelModel.h"
#include "UI/Gm/GmPanelWindow.h"
#include "UI/Gm/SheetDot.h"
#include "UI/Gm/SkillMeter.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/Stepper.h"
#include "UI/Kit/TextTabButton.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/TradeTestUtil.h"

using namespace tradetest;
using namespace Morvek;
using namespace Morvek::UI;
using Morvek::Core::GmPanelModel;
namespace Pr = Morvek::Core::Protocol;
using Pal = MorvekTheme::Palette;

namespace gmtest {

// Defaults to a rank that may edit and spectate; other permissions keep the message's own defaults
// and are set by the test that needs them.
inline Pr::GmRank Rank(std::vector<std::string> sections, bool edit = true, bool spectate = true) {
    Pr::GmRank r;
    r.RankKnown = true;
    r.RankName = "Administrador";
    r.Sections = std::move(sections);
    r.CanEdit = edit;
    r.CanSpectate = spectate;
    return r;
}

// The row count is independent of the total and the page count, so a test can claim many results
// while building two rows. Row 0 is the one online character.
inline Pr::CharacterSearchPage CharPage(uint16_t page, uint16_t pages, int32_t total, int rows = 2) {
    Pr::CharacterSearchPage p;
    for (int i = 0; i < rows; ++i) {
        Pr::CharacterSearchRow r;
        r.Name = "Pj" + std::to_string(i);
        r.Account = "cuenta" + std::to_string(i) + "@morvek";
        r.Map = 1;
        r.X = 50;
        r.Y = 40;
        r.Online = i == 0;
        r.Level = 10;
        p.Rows.push_back(r);
    }
    p.Total = total;
    p.Page = page;
    p.Pages = pages;
    return p;
}

inline Pr::CharacterSheet Sheet(const std::string& name, bool online = true) {
    Pr::CharacterSheet s;
    s.Name = name;
    s.Online = online;
    s.Level = 12;
    s.Gold = 5000;
    s.Skills.assign(20, 40);
    Pr::SheetSection general;
    general.Title = "General";
    general.Entries = {{"Género", "Mujer"}, {"Experiencia", "250 / 1.000"}};
    s.Sections.push_back(general);
    return s;
}

class GmPanelTest : public ::testing::Test {
protected:
    GmPanelTest() {
        panel = new GmPanelWindow(model, stage.gfx, chars);
        // The hooks are set before the panel enters the tree, so that anything it sends on
        // entering is already recorded.
        panel->Send = sent.Sink();
        panel->AskJail = [this](const std::string& name, bool online, std::function<void(int32_t, const std::string&)> ok) {
            jailed.push_back(name + (online ? " en línea" : " desconectado"));
            // The action is kept and not run, so a test can check that nothing happens before the
            // answer and then give the answer itself.
            jailAction = std::move(ok);
        };
        stage.Add(panel);
        stage.Frames();
    }
    void Step(double d, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The time is per frame: Step(1.0, 3) advances three seconds in three frames, not one
            // second split in three.
            stage.tree.ProcessFrame(d);
        }
    }
    // Returns copies in the order they were sent, so a result stays valid when more messages
    // follow.
    template <class T> std::vector<T> All() const {
        std::vector<T> out;
        for (const auto& m : sent.All)
            if (const T* t = m.As<T>()) out.push_back(*t);
        return out;
    }
    void OpenOn(const std::string& section, std::vector<std::string> sections) {
        panel->Present();
        model.Take(Rank(std::move(sections)));
        Step(0.0);
        // The rank may already have opened the wanted section. It is then not shown a second time,
        // which keeps the counts of first requests exact.
        if (panel->Section() != section) panel->ShowSection(section);
    }
    void OpenSheet(Pr::CharacterSheet s) {
        model.Take(s);
        Step(0.0);
    }
    Stage stage;
    Core::Data::CharTables chars;
    GmPanelModel model;
    Sent sent;
    GmPanelWindow* panel;
    std::vector<std::string> jailed;
    std::function<void(int32_t, const std::string&)> jailAction;
};

} // namespace gmtest

using namespace gmtest;

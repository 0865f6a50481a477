/*
 * Declares a window that reads statistics and lookup tables through const references and keeps the
 * points being spread in its own _assign, so the model is not written through from here. The
 * outside world is reached through callbacks: SetSend and SetRefresh install two of them after
 * construction, while the look of the character comes from a function given to the constructor.
 * Present and Toggle are the public ways to show it. Widgets are held as raw pointers, grouped in
 * arrays wherever a row of like values is drawn, and the static tables supply the texts and icons
 * by index.
 */
#pragma once
// The character sheet ("Estadísticas"): portrait, level and class, experience, vitals, defences, attributes and
// skills, where free skill points are spread and then assigned. Follows the statistics model while visible.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "Core/Data/Balance.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/PendingSkillPoints.h"
#include "Core/Models/StatsModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/LevelMedallion.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Kit/PointsSeal.h"
#include "UI/Kit/PortraitStage.h"
#include "UI/Windows/WindowParts.h"
#include "UI/Kit/SkillAllocator.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/ValueMeter.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class StatsWindow : public ParchmentWindow {
public:
    using SendFn = WindowParts::SendFn;
    // What the own character wears, as its view last showed it.
    struct Look {
        uint16_t Body = 0, Head = 0, Helmet = 0, Weapon = 0, Shield = 0;
        // The defaulted comparison covers all five numbers, so a change in any one makes two looks
        // differ, and a field added later joins the test by itself.
        bool operator==(const Look&) const = default;
    };
    using LookFn = std::function<std::optional<Look>()>;

    // Sets the length of the four defence tables and of _defVal. The tables run in parallel: index
    // 2 gives icon 4860, "Escudo" as name and label, and the shield tip, so entries must be moved
    // or added in all of them together.
    static constexpr int Defences = 5;
    static constexpr std::array<int32_t, Defences> DefenceIcons{526, 559, 4860, 504, 50042};
    static constexpr std::array<const char*, Defences> DefenceNames{"Armadura", "Casco", "Escudo", "Arma (golpe)", "Defensa mágica"};
    static constexpr std::array<const char*, Defences> DefenceLabels{"Armadura", "Casco", "Escudo", "Arma", "Def. mágica"};
    static constexpr std::array<const char*, Defences> DefenceTips{
        "Armadura: el daño que absorbe en el cuerpo (mínimo – máximo)",
        "Casco: el daño que absorbe en la cabeza (mínimo – máximo)",
        "Escudo: el daño que absorbe al bloquear (mínimo – máximo)",
        "Arma: el daño de cada golpe (mínimo – máximo)",
        "Defensa mágica: el daño que le quita a cada hechizo de daño tu casco o sombrero (mínimo – máximo); el % es la "
        "resistencia mágica de tu clase, que reduce lo que queda"};
    // Ordered by index, from 0 for Fuerza to 4 for Constitución.
    static constexpr std::array<const char*, 5> AttrTips{
        "Fuerza: daño de tus golpes cuerpo a cuerpo", "Agilidad: puntería, evasión y velocidad de ataque",
        "Inteligencia: maná y poder de los hechizos", "Carisma: precios del comercio y domar animales",
        "Constitución: salud que ganás al subir de nivel"};
    static constexpr std::array<const char*, 5> VitalNames{"Salud", "Maná", "Energía", "Hambre", "Sed"};
    static constexpr Vector2 PortraitSize{108, 146};
    static constexpr int AttrMeterMax = 40;

    // The model, balance, graphics and character tables are kept as references, so they must
    // outlive the window. The name and the look function are taken by value and have no such tie.
    StatsWindow(const Core::StatsModel& model, std::string name, const Core::Data::Balance& balance,
                const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, LookFn ownLook);
    ~StatsWindow() override;

    // Returns the stored function itself, which is empty until SetRefresh has been given one;
    // calling an empty std::function throws.
    const std::function<void()>& Refresh() const { return _refreshFn; }
    void SetRefresh(std::function<void()> refresh) { _refreshFn = std::move(refresh); }
    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }

    void Present();
    void Toggle();

    // "4 – 9", "6", "—", "2 – 5 · −15 %", "−15 %".
    static std::string DefenceText(int min, int max, int resistance);
    static const Ref<LabelSettings>& ValueStyle();
    static const Ref<LabelSettings>& ValueNone();

    // Probes.
    engine::Label* TitleLabelForTests() const { return _title; }
    engine::Label* WhoForTests() const { return _who; }
    StatBar* XpForTests() const { return _xp; }
    engine::Label* XpLeftForTests() const { return _xpLeft; }
    // The index is not checked and must be 0 to 4; a negative one becomes a huge size_t.
    // AttrForTests has the same range, and DefenceForTests goes up to Defences - 1.
    StatBar* VitalForTests(int i) const { return _vitals[size_t(i)]; }
    engine::Label* AttrForTests(int i) const { return _attrVal[size_t(i)]; }
    engine::Label* DefenceForTests(int i) const { return _defVal[size_t(i)]; }
    engine::Label* PointsForTests() const { return _pointsBig; }
    engine::Label* HintForTests() const { return _hint; }
    engine::Button* AssignForTests() const { return _assignBtn; }
    engine::Button* UndoForTests() const { return _undoBtn; }
    SkillAllocator* SkillsForTests() const { return _skills; }
    // Not const, unlike the other probes: it hands out the window's own pending points, so a
    // change made through it is a change to the window's state.
    Core::PendingSkillPoints& PendingForTests() { return _assign; }
    PortraitStage* PortraitForTests() const { return _portrait; }
    LevelMedallion* MedalForTests() const { return _medal; }
    PointsSeal* PointsSealForTests() const { return _seal; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void SetDefence(int i, int min, int max, int resistance);
    void UpdateActions();
    void Assign();
    void Discard();
    Control* DefenceTile(int i);

    const Core::StatsModel& _s;
    std::string _name;
    const Core::Data::Balance& _balance;
    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
    // Answers with an optional, so the caller must handle having no look to show.
    LookFn _ownLook;
    std::function<void()> _refreshFn;
    SendFn _send;
    Core::PendingSkillPoints _assign;
    PortraitStage* _portrait;
    LevelMedallion* _medal;
    engine::Label* _title;
    engine::Label* _who;
    StatBar* _xp;
    engine::Label* _xpLeft;
    // This 5 and those of the attribute arrays are written out, not derived from VitalNames or
    // AttrTips, so a change in a table's length has to be repeated here. _defVal follows Defences
    // by itself.
    std::array<StatBar*, 5> _vitals;
    std::array<engine::Label*, 5> _attrVal;
    std::array<ValueMeter*, 5> _attrMeter;
    std::array<engine::Label*, Defences> _defVal;
    engine::Label* _pointsBig;
    engine::Label* _hint;
    PointsSeal* _seal;
    SkillAllocator* _skills;
    engine::Button* _assignBtn;
    engine::Button* _undoBtn;
    int32_t _shown = -1, _infoShown = -1;
};

} // namespace Morvek::UI

/*
 * Animates properties, calls functions and waits, as a sequence of steps whose tweeners run side
 * by side. The Tween... methods append tweeners; each frame the tree's hook calls
 * ProcessAllInternal, and Advance runs the current step and hands unused time to the next one.
 * Properties are reached by name through a shared registry of getters and setters, with the
 * object's own Get and Set as fallback. The per-tree list holds a reference to each tween until it
 * is no longer valid, so callers need not keep one.
 */
#include "engine/scene/Tween.h"

#include <cmath>
#include <map>

#include "engine/core/GD.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/gui/Control.h"

namespace engine {

namespace {

struct Accessor {
    Tween::PropertyGetter Get;
    Tween::PropertySetter Set;
};

std::map<std::string, std::vector<Accessor>>& Registry() {
    static std::map<std::string, std::vector<Accessor>> registry;
    return registry;
}

// The tweens of one tree, known by id so that a freed tree can be recognized without touching it.
struct TreeTweens {
    ObjectId Tree = 0;
    std::vector<Ref<Tween>> Tweens;
};
std::vector<TreeTweens> gTrees; // main thread only

// Finds or makes the tree's entry. The frame hook is added only when the entry is made, so the
// tweens are not advanced twice a frame. The result points into gTrees and may go bad at the next
// call, which can add or erase entries.
TreeTweens& TweensOf(SceneTree* tree) {
    std::erase_if(gTrees, [](const TreeTweens& t) { return !IsInstanceValid(t.Tree); });
    for (auto& t : gTrees)
        if (t.Tree == tree->GetInstanceId()) return t;
    gTrees.push_back({tree->GetInstanceId(), {}});
    tree->AddFrameHook(SceneTree::Stage::PostDelete, [tree](double delta) { Tween::ProcessAllInternal(tree, delta); });
    return gTrees.back();
}

} // namespace

// Makes the entry and hook ahead of the first tween; calling it again for the same tree adds
// nothing.
void Tween::AttachTreeInternal(SceneTree* tree) {
    if (tree) TweensOf(tree);
}

Ref<Tween> Node::CreateTween() {
    // A node outside the tree uses the current one; its tween then waits in Advance until the node
    // enters.
    SceneTree* tree = GetTree() ? GetTree() : SceneTree::Current();
    return Tween::CreateInternal(tree, this);
}

Ref<Tween> SceneTree::CreateTween() { return Tween::CreateInternal(this, nullptr); }

namespace {

// The engine's own tweenable properties.
template <typename T, typename V> void Register(const std::string& name, V (T::*get)() const, void (T::*set)(V)) {
    // For an object of another type the getter gives nullopt and the setter false, and the look-up
    // moves on. That lets "scale" serve both Node2D and Control.
    Tween::RegisterProperty(
        name,
        [get](Object* o) -> std::optional<Variant> {
            auto* t = dynamic_cast<T*>(o);
            if (!t) return std::nullopt;
            return Variant((t->*get)());
        },
        [set](Object* o, const Variant& v) {
            auto* t = dynamic_cast<T*>(o);
            if (!t) return false;
            // The setter's parameter type picks the conversion at compile time. Types without a
            // branch go through AsFloat, so a new non-numeric type needs its own.
            if constexpr (std::is_same_v<V, Color>) (t->*set)(v.AsColor());
            else if constexpr (std::is_same_v<V, Vector2>) (t->*set)(v.AsVector2());
            else if constexpr (std::is_same_v<V, bool>) (t->*set)(v.AsBool());
            else if constexpr (std::is_same_v<V, int>) (t->*set)(int(v.AsInt()));
            else (t->*set)(V(v.AsFloat()));
            return true;
        });
}

// Runs during static initialization. Registry() builds its map on first use, so it exists by then
// whatever the order of source files.
const bool gBuiltinsRegistered = [] {
    Register<CanvasItem, Color>("modulate", &CanvasItem::Modulate, &CanvasItem::SetModulate);
    Register<CanvasItem, Color>("self_modulate", &CanvasItem::SelfModulate, &CanvasItem::SetSelfModulate);
    Register<CanvasItem, bool>("visible", &CanvasItem::Visible, &CanvasItem::SetVisible);
    Register<CanvasItem, int>("z_index", &CanvasItem::ZIndex, &CanvasItem::SetZIndex);
    Register<Node2D, Vector2>("position", &Node2D::Position, &Node2D::SetPosition);
    Register<Node2D, Vector2>("global_position", &Node2D::GlobalPosition, &Node2D::SetGlobalPosition);
    Register<Node2D, Vector2>("scale", &Node2D::Scale, &Node2D::SetScale);
    Register<Node2D, float>("rotation", &Node2D::Rotation, &Node2D::SetRotation);
    Register<Node2D, float>("rotation_degrees", &Node2D::RotationDegrees, &Node2D::SetRotationDegrees);
    Register<Control, Vector2>("scale", &Control::Scale, &Control::SetScale);
    Register<Control, float>("rotation", &Control::Rotation, &Control::SetRotation);
    // Controls' position and size setters take a second, defaulted argument.
    Tween::RegisterProperty(
        "position", [](Object* o) -> std::optional<Variant> {
            if (auto* c = dynamic_cast<Control*>(o)) return Variant(c->Position());
            return std::nullopt;
        },
        [](Object* o, const Variant& v) {
            auto* c = dynamic_cast<Control*>(o);
            if (c) c->SetPosition(v.AsVector2());
            return c != nullptr;
        });
    Tween::RegisterProperty(
        "size", [](Object* o) -> std::optional<Variant> {
            if (auto* c = dynamic_cast<Control*>(o)) return Variant(c->Size());
            return std::nullopt;
        },
        [](Object* o, const Variant& v) {
            auto* c = dynamic_cast<Control*>(o);
            if (c) c->SetSize(v.AsVector2());
            return c != nullptr;
        });
    return true;
}();

// "name:component" split; component empty when absent.
void SplitPath(const std::string& path, std::string& name, std::string& component) {
    size_t colon = path.find(':');
    // Only the first colon splits: "modulate:a" gives "modulate" and "a". Without a colon the
    // length is npos, which takes the whole path.
    name = path.substr(0, colon);
    component = colon == std::string::npos ? std::string() : path.substr(colon + 1);
}

std::optional<Variant> GetComponent(const Variant& whole, const std::string& c) {
    if (auto* col = whole.TryGet<Color>()) {
        if (c == "r") return Variant(col->R);
        if (c == "g") return Variant(col->G);
        if (c == "b") return Variant(col->B);
        if (c == "a") return Variant(col->A);
    }
    if (auto* v = whole.TryGet<Vector2>()) {
        if (c == "x") return Variant(v->X);
        if (c == "y") return Variant(v->Y);
    }
    return std::nullopt;
}

// Changes a copy of the whole value, because properties are set only as a whole: for "modulate:a"
// the r, g and b just read are written back as they were. An unknown component gives nullopt, and
// SetProperty then writes nothing.
std::optional<Variant> SetComponent(const Variant& whole, const std::string& c, const Variant& part) {
    float f = float(part.AsFloat());
    if (auto* col = whole.TryGet<Color>()) {
        Color out = *col;
        if (c == "r") out.R = f;
        else if (c == "g") out.G = f;
        else if (c == "b") out.B = f;
        else if (c == "a") out.A = f;
        else return std::nullopt;
        return Variant(out);
    }
    if (auto* v = whole.TryGet<Vector2>()) {
        Vector2 out = *v;
        if (c == "x") out.X = f;
        else if (c == "y") out.Y = f;
        else return std::nullopt;
        return Variant(out);
    }
    return std::nullopt;
}

std::optional<Variant> GetWhole(Object* target, const std::string& name) {
    // The first accessor that knows the target's type wins, so the order within a name matters.
    auto it = Registry().find(name);
    if (it != Registry().end())
        for (auto& a : it->second)
            if (auto v = a.Get(target)) return v;
    // Members registered by name for the class (script classes).
    if (target->GetClass() != "Object") {
        // Quiet mode covers just this read, since a missing name is a normal answer here. Nil
        // counts as "no such property".
        GD::SetQuiet(true);
        Variant v = target->Get(name);
        GD::SetQuiet(false);
        if (!v.IsNil()) return v;
    }
    return std::nullopt;
}

// Tries the accessors in the same order as GetWhole, so a value is read and written through the
// same pair.
bool SetWhole(Object* target, const std::string& name, const Variant& value) {
    auto it = Registry().find(name);
    if (it != Registry().end())
        for (auto& a : it->second)
            if (a.Set(target, value)) return true;
    return target->GetClass() != "Object" && target->Set(name, value);
}

// Easing curves written for t in [0, 1] going from 0 to 1; "out" and the mixed forms derive from "in".
double EaseIn(Tween::TransitionType trans, double t) {
    using T = Tween::TransitionType;
    constexpr double Pi = 3.14159265358979323846;
    switch (trans) {
    case T::Linear: return t;
    case T::Sine: return 1 - std::cos(t * Pi / 2);
    case T::Quad: return t * t;
    case T::Cubic: return t * t * t;
    case T::Quart: return t * t * t * t;
    case T::Quint: return t * t * t * t * t;
    // The power alone would start at 2^-10, about 0.001, instead of 0.
    case T::Expo: return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
    // The lower bound keeps the root from turning a negative argument into NaN.
    case T::Circ: return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case T::Back: {
        constexpr double s = 1.70158;
        // Dips below 0 before rising, about -0.088 at t = 0.5, so interpolated values can leave
        // the range between start and end.
        return t * t * ((s + 1) * t - s);
    }
    case T::Elastic: {
        // Pins the ends: at t = 0 the formula gives about -0.0005, not 0.
        if (t == 0 || t == 1) return t;
        double u = t - 1;
        return -(std::pow(2, 10 * u) * std::sin((u - 0.075) * (2 * Pi) / 0.3));
    }
    case T::Bounce: {
        double u = 1 - t; // bounce out at 1 - t
        double out;
        // Four parabolas, each shifted to its own low point. For t = 0.5, u is 0.5 and falls in
        // the second: u becomes about -0.045, out about 0.766, and the result about 0.234.
        if (u < 1 / 2.75) out = 7.5625 * u * u;
        else if (u < 2 / 2.75) { u -= 1.5 / 2.75; out = 7.5625 * u * u + 0.75; }
        else if (u < 2.5 / 2.75) { u -= 2.25 / 2.75; out = 7.5625 * u * u + 0.9375; }
        else { u -= 2.625 / 2.75; out = 7.5625 * u * u + 0.984375; }
        return 1 - out;
    }
    case T::Spring: {
        double u = 1 - t; // spring out at 1 - t
        // At u = 0 the first factor is 0, and at u = 1 the power is 0 and the rest is 1, so the
        // curve still meets both ends.
        double out = (std::sin(u * Pi * (0.2 + 2.5 * u * u * u)) * std::pow(1 - u, 2.2) + u) * (1 + (1.2 * (1 - u)));
        return 1 - out;
    }
    }
    return t;
}

} // namespace

// ---- properties by name ----

void Tween::RegisterProperty(const std::string& name, PropertyGetter getter, PropertySetter setter) {
    // The newest accessor goes in front, so it takes precedence over earlier ones that accept the
    // same object.
    Registry()[name].insert(Registry()[name].begin(), Accessor{std::move(getter), std::move(setter)});
}

std::optional<Variant> Tween::GetProperty(Object* target, const std::string& path) {
    if (!target) return std::nullopt;
    std::string name, component;
    SplitPath(path, name, component);
    auto whole = GetWhole(target, name);
    if (!whole || component.empty()) return whole;
    return GetComponent(*whole, component);
}

// A component is set by reading the whole value, changing one part and writing it back. False
// means that the target, property or component was not found, or that the setter refused.
bool Tween::SetProperty(Object* target, const std::string& path, const Variant& value) {
    if (!target) return false;
    std::string name, component;
    SplitPath(path, name, component);
    if (component.empty()) return SetWhole(target, name, value);
    auto whole = GetWhole(target, name);
    if (!whole) return false;
    auto updated = SetComponent(*whole, component, value);
    return updated && SetWhole(target, name, *updated);
}

// ---- easing ----

double Tween::Interpolate(TransitionType trans, EaseType ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // With the linear transition the ease changes nothing.
    if (trans == TransitionType::Linear) return t;
    // Out is In turned around both axes; the mixed forms join two half-size curves that meet at
    // 0.5. With Quad at t = 0.25, In gives 0.0625, Out 0.4375, InOut 0.125 and OutIn 0.375.
    switch (ease) {
    case EaseType::In: return EaseIn(trans, t);
    case EaseType::Out: return 1 - EaseIn(trans, 1 - t);
    case EaseType::InOut: return t < 0.5 ? EaseIn(trans, 2 * t) / 2 : 1 - EaseIn(trans, 2 - 2 * t) / 2;
    case EaseType::OutIn: return t < 0.5 ? (1 - EaseIn(trans, 1 - 2 * t)) / 2 : 0.5 + EaseIn(trans, 2 * t - 1) / 2;
    }
    return t;
}

// Two ints give a rounded int, so 0 to 5 at 0.5 gives 3; an int with a float gives a float. Pairs
// that can't be blended, such as bools, hold a until w reaches 1 and then switch to b.
Variant Tween::Lerp(const Variant& a, const Variant& b, double w) {
    if (auto* ca = a.TryGet<Color>())
        if (auto* cb = b.TryGet<Color>()) return Variant(ca->Lerp(*cb, float(w)));
    if (auto* va = a.TryGet<Vector2>())
        if (auto* vb = b.TryGet<Vector2>()) return Variant(va->Lerp(*vb, float(w)));
    bool numbers = (a.GetType() == Variant::Type::Float || a.GetType() == Variant::Type::Int) &&
                   (b.GetType() == Variant::Type::Float || b.GetType() == Variant::Type::Int);
    if (numbers) {
        double v = a.AsFloat() + (b.AsFloat() - a.AsFloat()) * w;
        if (a.GetType() == Variant::Type::Int && b.GetType() == Variant::Type::Int) return Variant(int64_t(std::llround(v)));
        return Variant(v);
    }
    return w >= 1 ? b : a;
}

namespace {
// Gives the end value of a relative tween. Two ints stay an int, which keeps Lerp rounding to
// whole numbers; pairs without a rule of their own are added as floats.
Variant Add(const Variant& a, const Variant& b) {
    if (auto* ca = a.TryGet<Color>())
        if (auto* cb = b.TryGet<Color>()) return Variant(*ca + *cb);
    if (auto* va = a.TryGet<Vector2>())
        if (auto* vb = b.TryGet<Vector2>()) return Variant(*va + *vb);
    if (a.GetType() == Variant::Type::Int && b.GetType() == Variant::Type::Int) return Variant(a.AsInt() + b.AsInt());
    return Variant(a.AsFloat() + b.AsFloat());
}

// The start value's type decides: a float property tweened to an int literal still gets floats.
Variant Coerce(const Variant& like, const Variant& value) {
    if (like.GetType() == Variant::Type::Float && value.GetType() == Variant::Type::Int) return Variant(value.AsFloat());
    return value;
}

// Runs a tweener's delay first; returns the time left for its own work, or -1 while still waiting.
double AfterDelay(double& elapsed, double delay, double delta) {
    // Only the part of delta past the delay counts: with a delay of 0.5, 0.4 elapsed and a delta
    // of 0.3, it returns 0.2. Once the delay is over, the whole delta is returned.
    double before = elapsed;
    elapsed += delta;
    if (elapsed < delay) return -1;
    return before >= delay ? delta : elapsed - delay;
}
} // namespace

// ---- tweeners ----

PropertyTweener& PropertyTweener::From(const Variant& value) {
    _from = value;
    _hasFrom = true;
    return *this;
}
// Undoes From: the start value is again read from the property when the tweener begins.
PropertyTweener& PropertyTweener::FromCurrent() {
    _hasFrom = false;
    return *this;
}
// Makes the final value an offset from the start value.
PropertyTweener& PropertyTweener::AsRelative() {
    _relative = true;
    return *this;
}
PropertyTweener& PropertyTweener::SetTrans(Tween::TransitionType trans) {
    _trans = trans;
    return *this;
}
PropertyTweener& PropertyTweener::SetEase(Tween::EaseType ease) {
    _ease = ease;
    return *this;
}
PropertyTweener& PropertyTweener::SetDelay(double seconds) {
    _delay = seconds;
    return *this;
}

// Runs when the delay is over, not when the tweener is added, so a tweener following another on
// the same property starts where that one ended. A relative one from 100 with a final value of 50
// ends at 150.
void PropertyTweener::Start() {
    Object* target = ObjectDB::Get(_target);
    auto current = Tween::GetProperty(target, _path);
    if (!_hasFrom) _from = current ? *current : _final;
    // The property's type rules over an explicit start value. From(0) on a float property must
    // become 0.0, or two ints would move in whole numbers.
    _from = Coerce(current ? *current : _from, _from);
    _to = Coerce(_from, _relative ? Add(_from, _final) : _final);
}

// Returns true when finished, with the time it did not use in rest; while false, rest is left
// alone. The other Step methods keep the same contract.
bool PropertyTweener::Step(double delta, double& rest) {
    double work = AfterDelay(_elapsed, _delay, delta);
    if (work < 0) return false;
    if (!_started) {
        _started = true;
        Start();
    }
    Object* target = ObjectDB::Get(_target);
    // A freed target ends the tweener at once and returns its time, so the steps after it still
    // run.
    if (!target) {
        rest = work;
        return true;
    }
    double t = _elapsed - _delay;
    bool done = t >= _duration;
    // The test on the duration also avoids dividing by zero.
    double weight = done || _duration <= 0 ? 1.0 : t / _duration;
    // The tweener's own setting wins over the tween's. The tween's is read at each step, so
    // changing it later still affects tweeners already added.
    auto trans = _trans.value_or(_tween ? _tween->GetTrans() : Tween::TransitionType::Linear);
    auto ease = _ease.value_or(_tween ? _tween->GetEase() : Tween::EaseType::InOut);
    // The last write uses _to itself, so the property ends exactly there whatever the curve or
    // frame length.
    Tween::SetProperty(target, _path, done ? _to : Tween::Lerp(_from, _to, Tween::Interpolate(trans, ease, weight)));
    // With a duration of 0.5 and t at 0.6 after a delta of 0.2, 0.1 is left for the next step.
    if (done) rest = std::min(work, t - _duration);
    return done;
}

bool IntervalTweener::Step(double delta, double& rest) {
    _elapsed += delta;
    if (_elapsed < _duration) return false;
    // An interval of 0.25 met by a first delta of 0.6 leaves 0.35.
    rest = std::min(delta, _elapsed - _duration);
    return true;
}

CallbackTweener& CallbackTweener::SetDelay(double seconds) {
    _delay = seconds;
    return *this;
}

bool CallbackTweener::Step(double delta, double& rest) {
    double work = AfterDelay(_elapsed, _delay, delta);
    if (work < 0) return false;
    // The call itself takes no time, so everything past the delay goes on to the next step.
    rest = work;
    if (_callback) _callback();
    return true;
}

MethodTweener& MethodTweener::SetTrans(Tween::TransitionType trans) {
    _trans = trans;
    return *this;
}
MethodTweener& MethodTweener::SetEase(Tween::EaseType ease) {
    _ease = ease;
    return *this;
}
MethodTweener& MethodTweener::SetDelay(double seconds) {
    _delay = seconds;
    return *this;
}

// Works like PropertyTweener::Step, but both ends were fixed when the tweener was made. The method
// is called on each step after the delay, the last time with exactly _to.
bool MethodTweener::Step(double delta, double& rest) {
    double work = AfterDelay(_elapsed, _delay, delta);
    if (work < 0) return false;
    double t = _elapsed - _delay;
    bool done = t >= _duration;
    double weight = done || _duration <= 0 ? 1.0 : t / _duration;
    auto trans = _trans.value_or(_tween ? _tween->GetTrans() : Tween::TransitionType::Linear);
    auto ease = _ease.value_or(_tween ? _tween->GetEase() : Tween::EaseType::InOut);
    if (_method) _method(done ? _to : Tween::Lerp(_from, _to, Tween::Interpolate(trans, ease, weight)));
    if (done) rest = std::min(work, t - _duration);
    return done;
}

// ---- the tween ----

Tween::~Tween() = default;

// Puts the tweener into the last step or opens a new one. Parallel and Chain affect just the next
// tweener, as both flags are cleared here, and Chain wins over either form of parallel. After
// SetParallel(true), adding A, B, Chain, C gives the steps {A, B} and {C}. The tween owns the
// tweener; the reference is for setting options.
template <typename T> T& Tween::Append(std::unique_ptr<T> tweener) {
    T& ref = *tweener;
    bool join = !_steps.empty() && !_chainNext && (_parallel || _joinNext);
    if (!join) _steps.emplace_back();
    _steps.back().push_back(std::move(tweener));
    _joinNext = false;
    _chainNext = false;
    return ref;
}

PropertyTweener& Tween::TweenProperty(Object* target, const std::string& path, const Variant& finalValue, double duration) {
    auto t = std::make_unique<PropertyTweener>();
    // The id lets Step notice that the target was freed in the meantime.
    t->_target = target ? target->GetInstanceId() : 0;
    t->_path = path;
    t->_final = finalValue;
    t->_duration = std::max(0.0, duration);
    t->_tween = this;
    // The tweener is appended even after the error, so the caller can still chain options onto the
    // result.
    if (!GetProperty(target, path)) GD::PushError("[tween] \"" + path + "\" is not a property that can be tweened here");
    return Append(std::move(t));
}

IntervalTweener& Tween::TweenInterval(double duration) {
    auto t = std::make_unique<IntervalTweener>();
    t->_duration = std::max(0.0, duration);
    return Append(std::move(t));
}

CallbackTweener& Tween::TweenCallback(std::function<void()> callback) {
    auto t = std::make_unique<CallbackTweener>();
    t->_callback = std::move(callback);
    return Append(std::move(t));
}

MethodTweener& Tween::TweenMethod(std::function<void(const Variant&)> method, const Variant& from, const Variant& to, double duration) {
    auto t = std::make_unique<MethodTweener>();
    t->_method = std::move(method);
    t->_from = from;
    // Keeps a float start with an int end from mixing types, as PropertyTweener::Start does for
    // properties.
    t->_to = Coerce(from, to);
    t->_duration = std::max(0.0, duration);
    t->_tween = this;
    return Append(std::move(t));
}

Tween& Tween::SetParallel(bool parallel) {
    _parallel = parallel;
    return *this;
}
Tween& Tween::Parallel() {
    _joinNext = true;
    return *this;
}
Tween& Tween::Chain() {
    _chainNext = true;
    return *this;
}
Tween& Tween::SetTrans(TransitionType trans) {
    _trans = trans;
    return *this;
}
Tween& Tween::SetEase(EaseType ease) {
    _ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    // Zero means endless, and negative counts become zero.
    _loops = std::max(0, loops);
    return *this;
}
Tween& Tween::SetSpeedScale(double speed) {
    _speed = speed;
    return *this;
}
Tween& Tween::BindNode(Node* node) {
    _bound = node ? node->GetInstanceId() : 0;
    // Tells a tween that was never bound from one whose node is gone; Advance kills only the
    // latter.
    _hasBound = node != nullptr;
    return *this;
}

// Ends the tween without emitting Finished. The tree's list drops it at the end of the next
// ProcessAllInternal.
void Tween::Kill() {
    _valid = false;
    _steps.clear();
}

Ref<Tween> Tween::CreateInternal(SceneTree* tree, Node* boundNode) {
    auto tween = MakeRef<Tween>();
    if (!tree) {
        GD::PushError("[tween] a tween needs a scene tree (create it from a node inside the tree)");
        // The caller still gets a tween to build on, but it joins no list and Advance refuses it.
        tween->_valid = false;
        return tween;
    }
    tween->_tree = tree->GetInstanceId();
    tween->BindNode(boundNode);
    TweensOf(tree).Tweens.push_back(tween);
    return tween;
}

// Runs the tween for one frame, through as many steps and loops as the time covers. Returns false
// once it is over, true while it is running, paused or waiting for its bound node.
bool Tween::Advance(double delta) {
    if (!_valid) return false;
    if (_hasBound) {
        auto* node = dynamic_cast<Node*>(ObjectDB::Get(_bound));
        if (!node) {
            Kill();
            return false;
        }
        if (!node->IsInsideTree()) return true; // paused while outside the tree
    }
    if (_paused) return true;
    if (_steps.empty()) {
        // Nothing to run: it ends quietly, as a finished tween would.
        _valid = false;
        return false;
    }
    _started = true;
    WeakRef<Tween> self(this);
    double left = delta * _speed;
    double loopStart = left;
    while (true) {
        bool allDone = true;
        // Each tweener in the step gets the same time, and the smallest remainder counts, since
        // the step ends with its slowest tweener. If one leaves 0.3 and another 0.1, the next step
        // gets 0.1. Those done in earlier frames are skipped and don't lower it.
        double rest = left;
        for (auto& tweener : _steps[_current]) {
            if (tweener->_done) continue;
            double r = 0;
            if (tweener->Step(left, r)) {
                tweener->_done = true;
                rest = std::min(rest, r);
            } else {
                allDone = false;
            }
            if (!self || !_valid) return false; // freed or killed from a callback
        }
        if (!allDone) return true;
        left = rest;
        StepFinished.Emit(int(_current));
        // A handler may have dropped or killed the tween. The weak reference is tested first
        // because _valid is itself a member, and Kill empties _steps, which the next line relies
        // on.
        if (!self || !_valid) return false;
        if (++_current < _steps.size()) continue;

        ++_loopsDone;
        LoopFinished.Emit(_loopsDone);
        if (!self || !_valid) return false;
        if (_loops != 0 && _loopsDone >= _loops) {
            // The state is set before the signal, so a handler already sees the tween as ended.
            _finished = true;
            _valid = false;
            Finished.Emit();
            return false;
        }
        // The tweeners are reused for the next loop, so each must be reset before the first step
        // runs again.
        _current = 0;
        for (auto& step : _steps)
            for (auto& tweener : step) tweener->Reset();
        // A loop that took no time would spin forever: the next one waits for the next frame.
        if (left <= 0 || left == loopStart) return true;
        loopStart = left;
    }
}

void Tween::ProcessAllInternal(SceneTree* tree, double delta) {
    TreeTweens& entry = TweensOf(tree);
    // The copy also holds references, so a tween dropped by a callback survives this pass.
    auto tweens = entry.Tweens; // tweens made by callbacks start next frame
    for (auto& tween : tweens) tween->Advance(delta);
    // The entry is looked up again because a callback may have added one for another tree and
    // moved the vector's contents.
    std::erase_if(TweensOf(tree).Tweens, [](const Ref<Tween>& t) { return !t->_valid; });
}

} // namespace engine

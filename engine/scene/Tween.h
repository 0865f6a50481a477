#pragma once
// Animates properties, calls methods with interpolated values, waits and calls back, in steps that
// run one after another (or together when parallel). Created by Node::CreateTween (bound to the node:
// killed when it is freed, paused while it is outside the tree) or SceneTree::CreateTween; advanced
// once a frame after _Process; finishes by itself.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"

namespace engine {

class Node;
class SceneTree;
class Tween;

// One animated piece of a step.
class Tweener {
public:
    virtual ~Tweener() = default;

protected:
    friend class Tween;
    virtual void Start() {}
    // Advances by `delta`; returns true when done, with the time left over in `rest`.
    virtual bool Step(double delta, double& rest) = 0;
    void Reset() {
        _elapsed = 0;
        _started = false;
        _done = false;
    }
    double _delay = 0;
    double _elapsed = 0;
    bool _started = false;
    bool _done = false;
};

class Tween : public Object, public std::enable_shared_from_this<Tween> {
public:
    enum class TransitionType { Linear = 0, Sine = 1, Quint = 2, Quart = 3, Quad = 4, Expo = 5, Elastic = 6, Cubic = 7,
                                Circ = 8, Bounce = 9, Back = 10, Spring = 11 };
    enum class EaseType { In = 0, Out = 1, InOut = 2, OutIn = 3 };

    Tween() = default;
    ~Tween() override;

    TransitionType GetTrans() const { return _trans; }
    EaseType GetEase() const { return _ease; }

    // "path" is a property name or "name:component" ("modulate:a", "position:x"). The start value is
    // read when the step begins (or set with From).
    class PropertyTweener& TweenProperty(Object* target, const std::string& path, const Variant& finalValue, double duration);
    class IntervalTweener& TweenInterval(double duration);
    class CallbackTweener& TweenCallback(std::function<void()> callback);
    class MethodTweener& TweenMethod(std::function<void(const Variant&)> method, const Variant& from, const Variant& to,
                                     double duration);

    // Every following tweener joins the step of the one before it.
    Tween& SetParallel(bool parallel = true);
    // Only the next tweener joins the current step.
    Tween& Parallel();
    // The next tweener starts a new step even in parallel mode.
    Tween& Chain();
    // Defaults for the following property and method tweeners. With the Linear transition the
    // ease changes nothing.
    Tween& SetTrans(TransitionType trans);
    Tween& SetEase(EaseType ease);
    // 0 loops forever.
    Tween& SetLoops(int loops = 0);
    Tween& SetSpeedScale(double speed);
    Tween& BindNode(Node* node);

    // Stops at once; callbacks still pending never run.
    void Kill();
    void Pause() { _paused = true; }
    void Play() { _paused = false; }
    bool IsRunning() const { return _valid && !_paused && !_finished; }
    bool IsValid() const { return _valid; }

    Event<> Finished;
    Event<int> LoopFinished;
    Event<int> StepFinished;

    // Eases t in [0, 1].
    static double Interpolate(TransitionType trans, EaseType ease, double t);
    // a + (b - a) * weight for numbers, vectors and colours; b for anything else.
    static Variant Lerp(const Variant& a, const Variant& b, double weight);

    // Property access by name that tweens use; engine classes register theirs ("modulate",
    // "position", "size"...). A getter returns nothing for objects it does not handle.
    using PropertyGetter = std::function<std::optional<Variant>(Object*)>;
    using PropertySetter = std::function<bool(Object*, const Variant&)>;
    static void RegisterProperty(const std::string& name, PropertyGetter getter, PropertySetter setter);
    static std::optional<Variant> GetProperty(Object* target, const std::string& path);
    static bool SetProperty(Object* target, const std::string& path, const Variant& value);

    // The engine's side.
    static Ref<Tween> CreateInternal(SceneTree* tree, Node* boundNode);
    // Joins the tree's post-delete stage (the root viewport does this as it enters its tree).
    static void AttachTreeInternal(SceneTree* tree);
    // Advances every live tween of `tree` (the post-delete stage of each frame).
    static void ProcessAllInternal(SceneTree* tree, double delta);

private:
    template <typename T> T& Append(std::unique_ptr<T> tweener);
    // Returns false when the tween should go.
    bool Advance(double delta);

    std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
    ObjectId _tree = 0;
    ObjectId _bound = 0;
    bool _hasBound = false;
    size_t _current = 0;
    int _loops = 1;
    int _loopsDone = 0;
    double _speed = 1;
    TransitionType _trans = TransitionType::Linear;
    EaseType _ease = EaseType::InOut;
    bool _parallel = false;
    bool _joinNext = false;
    bool _chainNext = false;
    bool _started = false;
    bool _valid = true;
    bool _paused = false;
    bool _finished = false;
};

class PropertyTweener : public Tweener {
public:
    PropertyTweener& From(const Variant& value);
    PropertyTweener& FromCurrent();
    // The final value is added to the start value.
    PropertyTweener& AsRelative();
    PropertyTweener& SetTrans(Tween::TransitionType trans);
    PropertyTweener& SetEase(Tween::EaseType ease);
    PropertyTweener& SetDelay(double seconds);

private:
    friend class Tween;
    void Start() override;
    bool Step(double delta, double& rest) override;
    ObjectId _target = 0;
    std::string _path;
    Variant _from, _to, _final;
    bool _hasFrom = false;
    bool _relative = false;
    double _duration = 0;
    std::optional<Tween::TransitionType> _trans;
    std::optional<Tween::EaseType> _ease;
    Tween* _tween = nullptr;
};

class IntervalTweener : public Tweener {
private:
    friend class Tween;
    bool Step(double delta, double& rest) override;
    double _duration = 0;
};

class CallbackTweener : public Tweener {
public:
    CallbackTweener& SetDelay(double seconds);

private:
    friend class Tween;
    bool Step(double delta, double& rest) override;
    std::function<void()> _callback;
};

class MethodTweener : public Tweener {
public:
    MethodTweener& SetTrans(Tween::TransitionType trans);
    MethodTweener& SetEase(Tween::EaseType ease);
    MethodTweener& SetDelay(double seconds);

private:
    friend class Tween;
    bool Step(double delta, double& rest) override;
    std::function<void(const Variant&)> _method;
    Variant _from, _to;
    double _duration = 0;
    std::optional<Tween::TransitionType> _trans;
    std::optional<Tween::EaseType> _ease;
    Tween* _tween = nullptr;
};

} // namespace engine

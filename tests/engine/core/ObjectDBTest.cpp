// The object registry and weak references: a freed object reads as gone everywhere, an id once freed
// never names a later object, and lookups from other threads are safe while objects come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {
class Thing : public Object {};
class Other : public Object {};

TEST(ObjectDB, AFreedObjectReadsAsGoneByIdPointerAndWeakReference) {
    auto* t = new Thing();
    const ObjectId id = t->GetInstanceId();
    WeakRef<Thing> weak(t);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ObjectDB::Get(id), t);
    EXPECT_TRUE(IsInstanceValid(id));
    EXPECT_TRUE(IsInstanceValid(t));
    EXPECT_EQ(weak.Get(), t);
    EXPECT_TRUE(bool(weak));

    delete t;
    EXPECT_EQ(ObjectDB::Get(id), nullptr);
    EXPECT_FALSE(IsInstanceValid(id));
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_FALSE(bool(weak));
    EXPECT_EQ(weak.Id(), id); // the handle still says what it was made for

    EXPECT_EQ(ObjectDB::Get(0), nullptr);
    EXPECT_FALSE(IsInstanceValid(ObjectId(0)));
    EXPECT_EQ(WeakRef<Thing>().Get(), nullptr);
    EXPECT_EQ(WeakRef<Thing>(nullptr).Get(), nullptr);
}

TEST(ObjectDB, AnIdNeverNamesALaterObject) {
    // The freed slot is the one handed out next; its new id differs, and the old handles stay dead.
    std::vector<ObjectId> seen;
    std::vector<WeakRef<Object>> old;
    for (int i = 0; i < 1000; ++i) {
        Object* o = i % 2 ? static_cast<Object*>(new Thing()) : new Other();
        const ObjectId id = o->GetInstanceId();
        for (ObjectId before : seen) ASSERT_NE(before, id);
        for (const auto& w : old) ASSERT_EQ(w.Get(), nullptr);
        seen.push_back(id);
        old.emplace_back(o);
        EXPECT_EQ(ObjectDB::Get(id), o);
        delete o;
        EXPECT_EQ(ObjectDB::Get(id), nullptr);
    }
    // An id that was never handed out, in a slot that exists, names nothing.
    auto* live = new Thing();
    const ObjectId id = live->GetInstanceId();
    EXPECT_EQ(ObjectDB::Get(id + (ObjectId(1) << 32)), nullptr);
    EXPECT_EQ(ObjectDB::Get(id | 0xffffffffull << 32), nullptr);
    EXPECT_EQ(ObjectDB::Get(uint64_t(0xfffffffeu)), nullptr); // beyond every slot
    delete live;
}

TEST(ObjectDB, CountsTheLiveObjects) {
    const size_t before = ObjectDB::Count();
    std::vector<std::unique_ptr<Thing>> many;
    for (int i = 0; i < 5000; ++i) many.push_back(std::make_unique<Thing>()); // past one chunk of slots
    EXPECT_EQ(ObjectDB::Count(), before + 5000);
    for (auto& t : many) EXPECT_EQ(ObjectDB::Get(t->GetInstanceId()), t.get());
    many.clear();
    EXPECT_EQ(ObjectDB::Count(), before);
}

// A child deleted with its parent sees the parent as freed: the parent's own parts are gone by then.
class Watcher : public Node {
public:
    WeakRef<Node> Parent;
    bool* SawParentLive = nullptr;
    ~Watcher() override {
        if (SawParentLive) *SawParentLive = Parent.Get() != nullptr || IsInstanceValid(Parent.Id());
    }
};

TEST(ObjectDB, ChildrenDeletedWithTheirParentSeeItFreed) {
    auto* parent = new Node();
    auto* child = new Watcher();
    parent->AddChild(child);
    child->Parent = parent;
    bool sawParent = true;
    child->SawParentLive = &sawParent;
    const ObjectId parentId = parent->GetInstanceId();
    delete parent;
    EXPECT_FALSE(sawParent);
    EXPECT_EQ(ObjectDB::Get(parentId), nullptr);
}

TEST(ObjectDB, LookupsFromOtherThreadsWhileObjectsComeAndGo) {
    // Readers ask about ids while this thread makes and frees objects and two others churn through
    // slots of their own: every answer is null or the object the id was made for.
    constexpr int Rounds = 20000;
    struct Made {
        ObjectId Id;
        const Object* Obj;
    };
    std::vector<Made> made(Rounds);
    std::atomic<int> published{0};
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&] {
            while (!stop.load()) {
                const int n = published.load(std::memory_order_acquire);
                if (n == 0) continue;
                const Made m = made[size_t(n - 1)];
                const Object* got = ObjectDB::Get(m.Id);
                if (got && got != m.Obj) wrong.fetch_add(1);
            }
        });
    for (int m = 0; m < 2; ++m)
        threads.emplace_back([] {
            for (int i = 0; i < Rounds; ++i) delete new Other();
        });
    for (int i = 0; i < Rounds; ++i) {
        auto* t = new Thing();
        made[size_t(i)] = {t->GetInstanceId(), t};
        published.store(i + 1, std::memory_order_release);
        delete t;
    }
    stop.store(true);
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

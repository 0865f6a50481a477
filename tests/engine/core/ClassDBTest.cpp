/*
 * Checks that objects can be created, called and changed by name through ClassDB. The fixture
 * registers Counter and SpecialCounter before each test and removes them afterwards, because the
 * registry is one object for the whole process. Calls by name go through the registered methods,
 * fields and properties, either at once or through the deferred queue that ProcessFrame works off.
 */
#include <gtest/gtest.h>

#include "engine/core/ClassDB.h"
#include "engine/core/Deferred.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/Object.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace engine;

namespace {
class Counter : public Node {
public:
    int Hits = 0;
    int32_t Limit = 3;
    std::string Label() const { return _label; }
    void SetLabel(const std::string& l) { _label = l; }
    // Counts its calls, so a test can tell a refused call from one that ran.
    int Add(int a, int b) { Hits++; return a + b; }
    void Bump() { Hits++; }

private:
    std::string _label = "none";
};

// Adds nothing of its own, so a member reached through it must come from Counter's registration.
class SpecialCounter : public Counter {};

class ClassDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& db = ClassDB::Singleton();
        db.Register<Counter>("Counter", "Node")
            .Method("Add", &Counter::Add)
            .Method("Bump", &Counter::Bump)
            .Method("BumpForTests", &Counter::Bump)
            .Field("Hits", &Counter::Hits)
            .Field("Limit", &Counter::Limit)
            .Property("Label", &Counter::Label, &Counter::SetLabel);
        db.Register<SpecialCounter>("SpecialCounter", "Counter");
        // Some tests cause errors on purpose. Quiet mode does not keep lines from a sink, so they
        // can still be counted there.
        GD::SetQuiet(true);
    }
    void TearDown() override {
        GD::SetQuiet(false);
        ClassDB::Singleton().UnregisterClass("Counter");
        ClassDB::Singleton().UnregisterClass("SpecialCounter");
    }
};
} // namespace

TEST_F(ClassDBTest, CreatesByNameAndReachesMembersByName) {
    Object* made = ClassDB::Singleton().Instantiate("SpecialCounter");
    auto* c = dynamic_cast<SpecialCounter*>(made);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetClass(), "SpecialCounter");
    EXPECT_TRUE(ClassDB::Singleton().IsParentClass("SpecialCounter", "Node"));

    // Members of the base class are found through the registered base.
    EXPECT_EQ(c->Call("Add", {2, 40}).AsInt(), 42);
    EXPECT_TRUE(c->Set("Label", "hola"));
    EXPECT_EQ(c->Label(), "hola");
    EXPECT_EQ(c->Get("Label").AsString(), "hola");
    EXPECT_TRUE(c->Set("Limit", 2.9)); // the engine's conversions: float to int truncates
    EXPECT_EQ(c->Limit, 2);
    // Add ran once through Call; reading and setting the other members leaves the count alone.
    EXPECT_EQ(c->Get("Hits").AsInt(), 1);
    // The object was never put into a tree, so the test has to delete it.
    delete c;
}

TEST_F(ClassDBTest, UnknownNamesAndWrongArgumentCountsAreErrorsNotCrashes) {
    std::vector<std::string> errors;
    GD::SetSink([&](LogLevel level, const std::string& line) { if (level == LogLevel::Error) errors.push_back(line); });
    Counter c;
    EXPECT_TRUE(c.Call("Nope").IsNil());
    // Add takes two arguments. With one the call gives nil and the method does not run, so Hits
    // stays at 0 below.
    EXPECT_TRUE(c.Call("Add", {1}).IsNil());
    EXPECT_FALSE(c.Set("Nope", 1));
    EXPECT_TRUE(c.Get("Nope").IsNil());
    EXPECT_EQ(c.Hits, 0);
    EXPECT_EQ(ClassDB::Singleton().Instantiate("NoSuchClass"), nullptr);
    // The sink refers to the local list and must be gone before that list is.
    GD::SetSink({});
    // One line for each failure: two calls, one Set, one Get and one Instantiate.
    EXPECT_EQ(errors.size(), 5u);
}

TEST_F(ClassDBTest, DeferredCallByNameRunsAfterProcessAndIsDroppedForAFreedObject) {
    SceneTree tree;
    auto* live = new Counter();
    auto* doomed = new Counter();
    tree.Root()->AddChild(live);
    tree.Root()->AddChild(doomed);
    live->CallDeferredByName("Bump");
    doomed->CallDeferredByName("Bump");
    // The call is just queued at this point; ProcessFrame runs it.
    EXPECT_EQ(live->Hits, 0);
    // Freed while its call is still waiting, so the queue must notice that the object is gone.
    doomed->Free();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(live->Hits, 1);
    EXPECT_EQ(Deferred::Pending(), 0u);
}

TEST_F(ClassDBTest, TestProbesAreRegisteredInDebugBuildsOnly) {
    Counter c;
    EXPECT_TRUE(c.HasMethod("Bump"));
    // Both names lead to the same method, so the difference can come only from the name it was
    // registered under.
    EXPECT_EQ(c.HasMethod("BumpForTests"), OS::IsDebugBuild());
}

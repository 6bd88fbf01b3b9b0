/*
 * Test component whose hooks all append to one journal owned by the test, so that several
 * instances sharing it show the order in which the engine called them.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// Records every lifecycle hook it gets, as "<label>.<hook>", into a shared journal.
class Recorder : public engine::Behaviour {
    GM_COMPONENT(Recorder)
public:
    Recorder(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    bool logUpdates = true;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        if (logUpdates) note("update");
    }
    void lateUpdate() override {
        if (logUpdates) note("lateUpdate");
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* hook) { journal_->push_back(label_ + "." + hook); }
    // Borrowed and used without a null check: the journal must outlive the component, whose
    // onDisable and onDestroy still write to it.
    std::vector<std::string>* journal_;
    std::string label_;
};

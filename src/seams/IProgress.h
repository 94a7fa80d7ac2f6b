// A modeless progress window: a message line, a bar and Cancel. Long loops on the one UI
// thread call CheckCancel, which also lets waiting window events run.
#pragma once
#include <cstdint>
#include <string>

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetRange(long long lower, long long upper) = 0;  // not limited to 16 bits
    virtual void SetStep(long long step) = 0;
    virtual void StepIt() = 0;
    virtual void SetPos(long long pos) = 0;
    virtual void SetMessage(const std::string& text) = 0;
    virtual void LoadMessage(std::uint32_t stringId) = 0;
    // True once Cancel was pressed (or a command waits that should stop the loop).
    virtual bool CheckCancel() = 0;
    // The window's caption (the upload adds the tester's test count to it).
    virtual std::string GetCaption() const { return {}; }
    virtual void SetCaption(const std::string&) {}
};

// Shows nothing and is never cancelled: stands in where a caller was given no progress
// window, and is the base of doubles that care about one or two of the calls.
class CNoProgress : public IProgress {
public:
    void SetRange(long long, long long) override {}
    void SetStep(long long) override {}
    void StepIt() override {}
    void SetPos(long long) override {}
    void SetMessage(const std::string&) override {}
    void LoadMessage(std::uint32_t) override {}
    bool CheckCancel() override { return false; }
};

// A looping animation shown while something long and uncounted runs (deletion, import,
// image receive). A missing animation file shows nothing.
class IBusyAnimation {
public:
    virtual ~IBusyAnimation() = default;
    // `file` is the animation's file name in the program's data folder.
    virtual void Start(const std::string& file, const std::string& caption) = 0;
    virtual void Stop() = 0;
    // Shows the frame due by now. The animation plays by time, but the owner's work holds the
    // one UI thread; an owner that does not pump events calls this between units of work.
    virtual void Tick() {}
};

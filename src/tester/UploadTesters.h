// The upload command's tester side over the real parts: identification through the
// application's QUORVEX driver on the saved port and baud, the shared progress window, and
// the driver table with its roads (the QUORVEX text and memory-image roads, the TORVIK PRO).
#pragma once
#include <functional>
#include <memory>

#include "seams/IProgress.h"
#include "tester/IUploadTesters.h"

class CQuorvex;
class IProfileWriter;
struct SerialSettings;

// The progress window the drivers were given at construction: it passes every call on to
// the window of the running upload, and does nothing while there is none.
class CSharedProgress : public IProgress {
public:
    void SetTarget(IProgress* target) { m_pTarget = target; }
    IProgress* Target() const { return m_pTarget; }
    void SetRange(long long lower, long long upper) override;
    void SetStep(long long step) override;
    void StepIt() override;
    void SetPos(long long pos) override;
    void SetMessage(const std::string& text) override;
    void LoadMessage(std::uint32_t stringId) override;
    bool CheckCancel() override;
    std::string GetCaption() const override;
    void SetCaption(const std::string& text) override;

private:
    IProgress* m_pTarget = nullptr;
};

class CUploadTesters : public IUploadTesters {
public:
    // The application's shared progress window: shown with a caption (null when it could not
    // be made), and taken down.
    using ProgressCreator = std::function<IProgress*(std::uint32_t captionId)>;
    using ProgressDestroyer = std::function<void()>;
    using Waiter = std::function<void(int ms)>;

    CUploadTesters(SerialSettings& settings, ProgressCreator createProgress, ProgressDestroyer destroyProgress,
                   Waiter wait);
    ~CUploadTesters() override;

    // The application's QUORVEX driver for the open database (made with Progress()); null:
    // no tester can be identified. Its memory-image road is given this progress window for
    // each upload.
    void SetQuorvex(CQuorvex* quorvex) { m_quorvex = quorvex; }
    // Takes the device of a port an upload found a tester on while none was chosen, which the
    // upload then keeps. May stay unset (the port is then kept for this run only).
    void SetProfile(IProfileWriter* profile) { m_profile = profile; }
    // Hand this to the drivers as their progress window.
    IProgress* Progress() { return &m_shared; }
    // What runs while no progress window is up: lets the waiting window events run and
    // answers true when the program is asked to close. May stay unset.
    void SetIdlePump(std::function<bool()> pump) { m_idlePump = std::move(pump); }
    // The serial driver's message pump: the progress window's check while it is up (Cancel,
    // a command chosen elsewhere, a close request), else the idle pump. True: stop waiting.
    bool PumpForLine();

    // On the saved port, or with none chosen on the first serial device there, which is kept
    // as the saved port (with its device) once a tester answers on it.
    int IdentifyTester(TesterIdentity& identity) override;
    IProgress* CreateProgressDialog(std::uint32_t captionId) override;
    void DestroyProgressDialog() override;
    std::unique_ptr<IUploadDriver> DriverFor(const TesterIdentity& identity) override;
    void Wait(int ms) override;

private:
    SerialSettings& m_settings;
    ProgressCreator m_createProgress;
    ProgressDestroyer m_destroyProgress;
    Waiter m_wait;
    std::function<bool()> m_idlePump;
    CSharedProgress m_shared;
    CQuorvex* m_quorvex = nullptr;
    IProfileWriter* m_profile = nullptr;
};

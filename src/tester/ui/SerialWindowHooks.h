// What the windows lend a serial driver while they use it: the busy animation of an image
// receive and the pump that keeps them painting during every wait on the line. Made beside
// whoever drives the line from the windows; its end takes both back, so a driver that
// outlives its user (one driver for the whole program) never calls into a window or a pump
// that is gone.
#pragma once
#include <functional>

#include "core/ui/BusyAnimation.h"

class CSerialDriver;
class QWidget;

class CSerialWindowHooks {
public:
    // `pump` lets waiting window events run and answers true when the wait should stop.
    CSerialWindowHooks(CSerialDriver& driver, QWidget* owner, std::function<bool()> pump);
    ~CSerialWindowHooks();
    CSerialWindowHooks(const CSerialWindowHooks&) = delete;
    CSerialWindowHooks& operator=(const CSerialWindowHooks&) = delete;

    CBusyAnimation& Animation() { return m_animation; }

private:
    CSerialDriver& m_driver;
    CBusyAnimation m_animation;
};

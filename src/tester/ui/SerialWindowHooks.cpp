/*
 * Lends the animation and the pump at construction and takes both back at destruction, before the
 * animation member itself is destroyed.
 */
#include "tester/ui/SerialWindowHooks.h"

#include "tester/SerialDriver.h"

CSerialWindowHooks::CSerialWindowHooks(CSerialDriver& driver, QWidget* owner, std::function<bool()> pump)
    : m_driver(driver), m_animation(owner)
{
    m_driver.SetBusyAnimation(&m_animation);
    m_driver.SetMessagePump(std::move(pump));
}

CSerialWindowHooks::~CSerialWindowHooks()
{
    m_driver.SetMessagePump(nullptr);
    m_driver.SetBusyAnimation(nullptr);
}

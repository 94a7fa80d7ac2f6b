// Help by context number: a window whose parts number their help topics (the test sheet's
// measurement pages) asks for the topic of the part in use. The shell's help window answers.
#pragma once
#include <cstdint>

class IHelpContext {
public:
    virtual ~IHelpContext() = default;
    // Shows the topic of that context; one the help does not know shows the contents.
    virtual void ShowHelpContext(std::uint32_t context) = 0;
};

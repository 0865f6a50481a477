/*
 * Makes a chat tab whose tooltip is chosen from the channel at construction; numbers other than 1
 * and 2 get the general text.
 */
#include "UI/Kit/ConsoleTabButton.h"

namespace Morvek::UI {

std::string ConsoleTabButton::TooltipFor(int channel) {
    switch (channel) {
    case 1: return "Chat de tu facción (/faccion)";
    case 2: return "Chat de tu party (/pmsg)";
    default: return "Todo lo que se dice alrededor y los mensajes del juego";
    }
}

ConsoleTabButton::ConsoleTabButton(const std::string& text, int channel)
    : TextTab(text, TooltipFor(channel), FontSize), _tab(channel) {}

}

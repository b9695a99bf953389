// The entry point: the top layer plugs the messages into the frame, then WinMain runs.
#include "messages/message_window.h"

int WinMain();

int main() {
    InstallMessages();
    return WinMain();
}

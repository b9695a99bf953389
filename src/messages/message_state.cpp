// The one MessageState record; the window's behaviour lives in message_window.cpp.
#include "messages/message_window.h"

MessageStateRecord MessageState{};

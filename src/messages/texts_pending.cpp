// Empty text tables until the texts land: every message is empty, so nothing opens.
#include "messages/message_texts.h"

const TextMessage MissionTexts[8][8] = {};
const TextMessage TipTexts[5] = {};
const TextMessage EventTexts[8][3] = {};
const TextMessage NewsTextsA[9] = {};
const TextMessage NewsTextsB[58] = {};
const TextMessage ArchiveTexts[200] = {};

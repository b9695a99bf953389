// The scene handlers of the screens library that the top layer registers with the frame:
// the logo (scene 9, where the program starts), the title (0), the ending picture (7),
// the credits (8), the high-score table (15), the replay list (17) and the records screen (20).
#pragma once

void LogoScene();
void TitleScene();
void EndingPictureScene();
void CreditsScene();
void HighScoreScene();
void ReplayListScene();
void RecordsScreen();

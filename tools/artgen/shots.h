/*
 * Declares the drawing functions so that the picture table can name them while their bodies live
 * in other source files; each takes no arguments and returns its finished image by value.
 */
#pragma once
// The screen-shot pictures, one function each.
#include "art.h"

namespace art {
Indexed ShotCastleCorridor();
Indexed ShotCastleMap();
Indexed ShotPrivateerCockpit();
Indexed ShotPrivateerTrade();
Indexed ShotAcademyCockpit();
Indexed ShotAcademyBuilder();
Indexed ShotShadowCaster();
Indexed ShotPacificCockpit();
Indexed ShotPacificMap();
Indexed ShotCrownVillage();
Indexed ShotCrownTreasury();
Indexed ShotCrownCreate();
Indexed ShotCrownMap();
Indexed ShotSprocket();
Indexed ShotAsphaltCockpit();
Indexed ShotAsphaltRain();
Indexed ShotZeppelinSaloon();
Indexed ShotZeppelinCatwalk();
Indexed ShotFrontline();
Indexed ShotNightCockpit();
Indexed ShotNightMap();
}  // namespace art

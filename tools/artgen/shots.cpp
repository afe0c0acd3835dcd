// The screen-shot file's pictures in order: 0-11 belong to the reviews,
// 12-20 to the screen-shot menu.
#include "pictures.h"
#include "shots.h"

namespace art {

// Ties each picture's number and name to the function that draws it, without calling that
// function. The numbers are written out and run in step with the entries' positions, so inserting
// a picture in the middle means renumbering those after it.
const std::vector<ShotDef>& Shots() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<ShotDef> shots = {
      {0, "crown-village", ShotCrownVillage},
      {1, "crown-treasury", ShotCrownTreasury},
      {2, "crown-create", ShotCrownCreate},
      {3, "crown-map", ShotCrownMap},
      {4, "sprocket-factory", ShotSprocket},
      {5, "asphalt-cockpit", ShotAsphaltCockpit},
      {6, "asphalt-rain", ShotAsphaltRain},
      {7, "zeppelin-saloon", ShotZeppelinSaloon},
      {8, "zeppelin-catwalk", ShotZeppelinCatwalk},
      {9, "frontline-map", ShotFrontline},
      {10, "harrier-cockpit", ShotNightCockpit},
      {11, "harrier-map", ShotNightMap},
      {12, "castle-corridor", ShotCastleCorridor},
      {13, "castle-map", ShotCastleMap},
      {14, "privateer-cockpit", ShotPrivateerCockpit},
      {15, "privateer-trade", ShotPrivateerTrade},
      {16, "shadow-caster", ShotShadowCaster},
      {17, "pacific-cockpit", ShotPacificCockpit},
      {18, "pacific-map", ShotPacificMap},
      {19, "academy-cockpit", ShotAcademyCockpit},
      {20, "academy-builder", ShotAcademyBuilder},
  };
  return shots;
}

}  // namespace art

#pragma once

// Studio's plate, designed through its parameters: the material, the size, thickness and
// tension, where the driver and the pickups sit and how bright it is. Every value at its
// default gives the classic plate, bit for bit.
#include "param_table.h"
#include "plate.h"

// The plate that parameter values (indexed by id, ALL_PARAMS of them) describe.
// The tension is held at what the material takes at that thickness.
tarnel::Plate designedPlate(const double values[ALL_PARAMS]);

// The high-frequency loss at 10 kHz (1/s) for a brightness in %: 11.8 (the classic
// plate's) at 50 %, 60 at 0 % and about 2.3 at 100 %, evenly in the logarithm.
double hfLossFor(double brightness);

#pragma once
// A unit's road sensor. The board switches it off on every bought egg; it senses only once the
// piece is deployed on a road.

#include "platform/Component.h"

class LineCastTrack : public engine::Component {};

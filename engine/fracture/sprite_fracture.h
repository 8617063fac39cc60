// SpriteFracture: breaks the sprite of its object into at most `maxPieces` wedge-shaped pieces
// that can fly apart. Each piece is a new root object at the sprite's place with a
// GeometryRenderer (the piece cut from the sprite's texture), a dynamic Rigidbody2D and a
// CircleCollider2D; pieces start switched off, so the caller switches them on when it wants them
// to appear (usually one physics step later) and pushes them. The fractured object's own sprite
// is hidden and its colliders switched off. Pieces live until their scene unloads.
//   auto* f = copy->GetComponent<SpriteFracture>();
//   f->maxPieces = 5;
//   if (f->TryFracture()) for (auto& p : f->pieces()) if (p && p.get() != &f->gameObject()) p->SetActive(true);
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class SpriteFracture : public Component {
 public:
  // Upper bound of the pieces (at least 2 are made).
  int maxPieces = 5;
  // Mass of each piece (mass units; 1 like any new body).
  float pieceMass = 1.0f;
  // Sorting order of the pieces (default: the sprite's).
  bool keepSortingOrder = true;
  int piecesSortingOrder = 0;

  // Cuts the sprite of this object's SpriteRenderer into pieces; false (and no pieces) when the
  // object has no sprite or was fractured already.
  bool TryFracture();
  // The fractured object itself first, then the new pieces; empty before a fracture.
  const std::vector<Handle<GameObject>>& pieces() const { return pieces_; }
  bool isFractured() const { return fractured_; }

 private:
  std::vector<Handle<GameObject>> pieces_;
  bool fractured_ = false;
};

}  // namespace engine

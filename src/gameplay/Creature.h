// Creature: the glowing winged being the player wakes and guides; it wanders, flies and lights the veil.
#pragma once

class Creature {
public:
    // Keeps glow within [0, 1]; a brighter creature flies faster and more erratically.
    void setGlow(float level);
    // Sends the creature to (x, y) and forgets its wander point.
    void setTarget(float x, float y);
    void resetTimers();
    // Ages, ramps the glow after waking, flies toward the target or a wander point near it, and
    // reports the new position to the current stage.
    void update(float dt);
    void draw() const;

    float x = 0;
    float y = 37.5f;
    float age = 0;
    float wakeTime = 0;
    bool awake = false;
    float glow = 0;
    float speed = 15;
    float jitter = 1;
    float heading = 0;
    float targetX = 0;
    float targetY = 37.5f;
    // A wander point exists only while waypointY > 0.
    float waypointX = -1;
    float waypointY = -1;
};

extern Creature creature;

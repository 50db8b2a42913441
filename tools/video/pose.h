#pragma once

namespace qv::video {

// Hands and helpers drawn over the face, one kind per exercise.
enum class Hands {
    None,
    PalmsRubbing,     // palms pressed together in front of the chin
    TemplesCircling,  // fingertips on the temples
    LidsMassage,      // fingertips on the closed lids
    ThumbsOnPoints,   // thumbs on a pair of points, fingers on the forehead
    KnucklesCircling  // thumbs on the temples, bent forefingers round the eyes
};

// Everything that varies from frame to frame.
struct Pose {
    double yaw = 0;       // radians, positive turns the face to the viewer's right
    double pitch = 0;     // radians, positive lifts the face
    double eyeOpen = 1;   // 0 closed, 1 open, above 1 wide open
    double squeeze = 0;   // 0 relaxed, 1 squeezed shut hard
    double gazeIn = 0;    // pupils toward the nose (both eyes: convergence)
    double gazeDown = 0;  // pupils down (negative: up)
    double browRaise = 0;
    double browKnit = 0;
    double smile = 0.6;
    bool lidBulge = false;        // the eyeball shows under closed lids
    double bulgeAngle = 0;        // radians, 0 = toward the ear, clockwise on screen
    bool gazeMark = false;        // a spark where the gaze meets the nose or brows
    double markX = 0, markY = 0;  // face coordinates of the spark
    double markGlow = 0;
    Hands hands = Hands::None;
    double handPhase = 0;  // 0..1 around the hands' own cycle
    int handStage = 0;     // which pair of points, or which side of the eye
    bool motionArrows = false;
};

}  // namespace qv::video

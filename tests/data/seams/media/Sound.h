#pragma once

// Plays sounds.
//
// Seam `CSound`, for media: plays nothing;
// `play` logs.
class CSound
{
public:
    void play();
};

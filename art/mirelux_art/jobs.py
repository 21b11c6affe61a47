"""What one generated file is: a picture, a sprite sheet or a sound, and how it is made."""

import functools


class Picture:
    """A PNG rendered from SVG text made by `make(*args)`."""

    kind = "picture"

    def __init__(self, directory, name, w, h, desc, make, *args):
        self.directory, self.name, self.w, self.h, self.desc = directory, name, w, h, desc
        self.make = functools.partial(make, *args)

    def outputs(self):
        return [self.name]


class Sheet:
    """A sprite sheet: `make(*args)` gives (frame_w, frame_h, frame names, frame bodies, view).
    The PNG is named `texture`, its description `plist`."""

    kind = "sheet"

    def __init__(self, directory, plist, texture, fw, fh, frames, desc, make, *args):
        self.directory, self.name, self.texture = directory, plist, texture
        self.w, self.h, self.frames, self.desc = fw, fh, frames, desc
        self.make = functools.partial(make, *args)

    def outputs(self):
        return [self.name, self.texture]


class Sound:
    """A WAV file made by `make(path, *args)` (sox)."""

    kind = "sound"

    def __init__(self, directory, name, seconds, desc, make, *args):
        self.directory, self.name, self.seconds, self.desc = directory, name, seconds, desc
        self.make = functools.partial(make, *args)
        self.w = self.h = 0

    def outputs(self):
        return [self.name]

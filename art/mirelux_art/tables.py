"""Reading the shipped tables for the names and texts of the per-row pictures."""

import json
import os


class TableError(ValueError):
    pass


def _rows(path, key):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except OSError as e:
        raise TableError("%s: cannot be read (%s)" % (path, e.strerror))
    except json.JSONDecodeError as e:
        raise TableError("%s: not valid JSON (%s)" % (path, e))
    if not isinstance(data, dict) or key not in data:
        raise TableError("%s: the top-level key \"%s\" is missing" % (path, key))
    v = data[key]
    rows = v if isinstance(v, list) else list(v.values()) if isinstance(v, dict) else None
    if rows is None:
        raise TableError("%s: \"%s\" is neither an array nor an object" % (path, key))
    return rows


def _need(row, field, kind, path, typ):
    if field not in row:
        raise TableError("%s: a record lacks the field \"%s\"" % (path, field))
    v = row[field]
    if not isinstance(v, typ) or isinstance(v, bool):
        raise TableError("%s: field \"%s\" has the value %r, not a %s" % (path, field, v, kind))
    return v


def _name(row, field, path):
    v = _need(row, field, "file name", path, str)
    if not v or os.path.basename(v) != v or v.startswith("."):
        raise TableError("%s: field \"%s\" is %r, not a bare file name" % (path, field, v))
    return v


def load(system_dir):
    """The rows of the three tables that name pictures, checked for what the art needs."""
    things_path = os.path.join(system_dir, "ThingsTable.json")
    pets_path = os.path.join(system_dir, "PetsTable.json")
    gifts_path = os.path.join(system_dir, "GiftsTable.json")
    things = []
    for r in _rows(things_path, "ThingsTable"):
        things.append(dict(id=_need(r, "thingsId", "number", things_path, int),
                           name=_name(r, "thingsName", things_path), icon=_name(r, "thingsIcon", things_path),
                           desc=_name(r, "thingsDesc", things_path), tip=_name(r, "thingsTip", things_path),
                           name_text=_need(r, "thingsNameText", "text", things_path, str),
                           desc_text=_need(r, "thingsDescText", "text", things_path, str)))
    pets = []
    for r in _rows(pets_path, "PetsTable"):
        frames = _need(r, "petFrames", "number", pets_path, int)
        pattern = _need(r, "framesName", "text", pets_path, str)
        if pattern.count("%d") != 1 or os.path.basename(pattern) != pattern:
            raise TableError('%s: framesName "%s" must hold exactly one %%d' % (pets_path, pattern))
        if frames < 1:
            raise TableError("%s: petFrames is %d, not at least 1" % (pets_path, frames))
        pets.append(dict(id=_need(r, "petId", "number", pets_path, int),
                         name_text=_need(r, "petName", "text", pets_path, str),
                         character=_need(r, "petCharacter", "text", pets_path, str),
                         kind=_need(r, "petKind", "text", pets_path, str),
                         desc=_name(r, "petDesc", pets_path), plist=_name(r, "Plist", pets_path),
                         png=_name(r, "Png", pets_path), frames=frames, pattern=pattern,
                         image=_name(r, "petImage", pets_path), text=_name(r, "petText", pets_path)))
    gifts = []
    for r in _rows(gifts_path, "GiftsTable"):
        gifts.append(dict(id=_need(r, "giftId", "number", gifts_path, int),
                          name=_name(r, "giftName", gifts_path), icon=_name(r, "giftIcon", gifts_path),
                          desc=_name(r, "giftDesc", gifts_path), tip=_name(r, "giftTip", gifts_path),
                          name_text=_need(r, "giftNameText", "text", gifts_path, str),
                          desc_text=_need(r, "giftDescText", "text", gifts_path, str)))
    return dict(things=things, pets=pets, gifts=gifts)

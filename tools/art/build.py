#!/usr/bin/env python3
"""Writes every atlas, background and skeleton of the game, and assets/ART.md.

Run from anywhere:  python3 tools/art/build.py [--assets DIR]
The outputs are committed; re-run after changing a drawing.
"""
import argparse
import importlib
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

ATLAS_MODULES = ["art_buses:Buses", "art_ui:UI", "art_titles:MainAtlas", "art_fx:FX",
                 "art_shape:Shape", "art_houses:*", "art_fill:Fill", "art_fill:*",
                 "art_video:Video", "art_draw:*"]


def collect_atlases():
    """{atlas name: [(name, svg, (w, h), (px, py), what), ...]} in a stable order."""
    atlases = {}
    for entry in ATLAS_MODULES:
        mod_name, atlas = entry.split(":")
        mod = importlib.import_module(mod_name)
        if atlas == "*":
            for name, items in mod.atlases().items():
                atlases.setdefault(name, []).extend(items)  # several modules fill a package's atlas
        else:
            atlases.setdefault(atlas, []).extend(mod.sprites())
    return atlases


def write_atlas(root, name, items):
    folder = os.path.join(root, "atlas", name)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    index = []
    seen = set()
    for sname, svg, size, pivot, _ in items:
        if sname in seen:
            raise SystemExit(f"atlas {name}: sprite {sname} twice")
        seen.add(sname)
        fname = sname + ".svg"
        with open(os.path.join(folder, fname), "w") as f:
            f.write(svg)
        index.append({"name": sname, "file": fname, "size": [int(size[0]), int(size[1])],
                      "pivot": [round(pivot[0], 3), round(pivot[1], 3)]})
    with open(os.path.join(folder, "index.json"), "w") as f:
        f.write(json.dumps({"sprites": index}, indent=1) + "\n")


def build(root):
    """Writes everything under root; returns the paths written, relative to root."""
    written = []
    atlases = collect_atlases()
    for name, items in atlases.items():
        write_atlas(root, name, items)
        written.append(os.path.join("atlas", name, "index.json"))
        written += [os.path.join("atlas", name, it[0] + ".svg") for it in items]

    import art_bg
    bg_dir = os.path.join(root, "BG")
    os.makedirs(bg_dir, exist_ok=True)
    backgrounds = art_bg.backgrounds()
    for name, (svg, _) in backgrounds.items():
        with open(os.path.join(bg_dir, name + ".svg"), "w") as f:
            f.write(svg)
        written.append(os.path.join("BG", name + ".svg"))

    import skeletons
    sk_dir = os.path.join(root, "skeletons")
    os.makedirs(sk_dir, exist_ok=True)  # other files there are not ours: only overwrite
    skels = skeletons.all_skeletons()
    for name, (data, _) in skels.items():
        with open(os.path.join(sk_dir, name + ".json"), "w") as f:
            f.write(skeletons.dumps(data))
        written.append(os.path.join("skeletons", name + ".json"))

    import art_fill
    scene_dir = os.path.join(root, "scene")
    os.makedirs(scene_dir, exist_ok=True)
    with open(os.path.join(scene_dir, "fill_data.json"), "w") as f:
        f.write(json.dumps(art_fill.data_fragment(), indent=1) + "\n")
    written.append(os.path.join("scene", "fill_data.json"))

    import art_icon
    icon_dir = os.path.join(root, "icon")
    os.makedirs(icon_dir, exist_ok=True)
    with open(os.path.join(icon_dir, "wobblebus.svg"), "w") as f:
        f.write(art_icon.icon_svg())
    written.append(os.path.join("icon", "wobblebus.svg"))

    import manifest
    with open(os.path.join(root, "ART.md"), "w") as f:
        f.write(manifest.render(atlases, backgrounds, skels))
    written.append("ART.md")
    print(f"{sum(len(v) for v in atlases.values())} sprites in {len(atlases)} atlases, "
          f"{len(backgrounds)} backgrounds, {len(skels)} skeletons -> {root}")
    return written


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(HERE, "..", "..", "assets"))
    args = ap.parse_args()
    build(os.path.abspath(args.assets))


if __name__ == "__main__":
    main()

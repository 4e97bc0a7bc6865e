#!/usr/bin/python3
"""Runs one of OpenCV's local tone operators on an 8-bit PNG, for compare.sh.

usage: opencv_tonemap.py OPERATOR INPUT.png OUTPUT.png
OPERATOR: reinhard, mantiuk, drago, durand or clahe
"""
import sys

import cv2
import numpy as np


def main():
    operator, source, target = sys.argv[1:4]
    image = cv2.imread(source, cv2.IMREAD_COLOR)
    if image is None:
        sys.exit(f"{source}: cannot read")
    if operator == "clahe":
        lab = cv2.cvtColor(image, cv2.COLOR_BGR2LAB)
        clahe = cv2.createCLAHE(clipLimit=2.0, tileGridSize=(8, 8))
        lab[:, :, 0] = clahe.apply(lab[:, :, 0])
        result = cv2.cvtColor(lab, cv2.COLOR_LAB2BGR)
    else:
        linear = np.power(image.astype(np.float32) / 255.0, 2.2)
        makers = {
            "reinhard": lambda: cv2.createTonemapReinhard(1.0, 0.0, 0.0, 0.0),
            "mantiuk": lambda: cv2.createTonemapMantiuk(1.0, 0.7, 1.0),
            "drago": lambda: cv2.createTonemapDrago(1.0, 1.0, 0.85),
            "durand": lambda: cv2.xphoto.createTonemapDurand(1.0, 4.0, 1.0, 2.0, 2.0),
        }
        mapped = makers[operator]().process(linear)
        result = np.clip(np.nan_to_num(mapped) * 255.0, 0, 255).astype(np.uint8)
    cv2.imwrite(target, result)


if __name__ == "__main__":
    main()

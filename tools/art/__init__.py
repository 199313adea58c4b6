"""Duskmere's art generator: the stages, the creature, the veil and the splash screens."""

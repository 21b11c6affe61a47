"""Mirelux art generator: every picture, sprite sheet and sound of the game, drawn from code."""

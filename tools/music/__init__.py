"""Duskmere's music generator: the score, its instruments, the hall they play in, and the encoding."""

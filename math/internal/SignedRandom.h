#pragma once
// The random source behind the getRandomVector operations.

// rand() mapped onto [-1, 1]: r * 2 / RAND_MAX - 1 in double precision, rounded to a float.
float signedRandom();

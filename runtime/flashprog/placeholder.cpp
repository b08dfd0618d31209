// Filled in by the flash programmer client.

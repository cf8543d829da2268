import { configureStore, createSlice } from "@reduxjs/toolkit";

// The one global store; its slice is inert, since pages keep their state in providers and queries.
const appSlice = createSlice({
  name: "app",
  initialState: { initialized: true },
  reducers: {},
});

export const store = configureStore({ reducer: { app: appSlice.reducer } });

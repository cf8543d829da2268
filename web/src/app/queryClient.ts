import { QueryClient } from "@tanstack/react-query";

// The library's defaults stay in force; individual queries override what they need.
export const queryClient = new QueryClient();
